// Whether a search applies to the whole board table or to the front window's
// list, and what each answer does.
#pragma once

#include <cstdint>

#include "app/scope_rule.h"
#include "search/search_kind.h"


// The "Search Option" box: 0 "Search All", 1 "Search Selected", 2 "Merge with
// Selected ", or -1 when it was cancelled.
int16_t AskSearchOption(ui::Application& host);

// The box's answer as a scope.
TScopeChoice AskSearchScope(ui::Application& host);

// Runs a search: the whole table into a "Search
// Result" window, a search within the front window's list, or a whole-table
// result merged into that list.
void SearchScopeRule(TAppContext& context, TSearchKind kind);
