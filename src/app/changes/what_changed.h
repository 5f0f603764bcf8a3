// The changes window's words: its title, and the "What changed" box of one
// board, each changed column's old and new value and the blurb's lines that
// differ.
#pragma once

#include <string>
#include <vector>

#include "changes/changes.h"

namespace ui {
class Application;
}

// "Since May 1994: 37 new, 4 moved, 85 changed, 12 gone", and when a bbs.txt
// could not be read, that blurbs were not compared.
std::string ChangesTitle(const TIssueChanges& changes);

// The box's lines for a board of the changes (code page 437): a sentence of
// what became of it, then for a moved or changed board each changed column's
// name with its old and new value and each differing blurb line.
std::vector<std::string> WhatChangedLines(const TIssueChanges& changes, const TBoardChange& change);
// The lines for a board the comparison does not list (one merged into the
// window later): it did not change as far as the window knows.
std::vector<std::string> NotListedLines(const TIssueChanges& changes);

// The "What changed" box over the lines, scrolled when they are more than
// the screen holds; returns when the user closes it.
void ShowWhatChanged(ui::Application& host, const std::string& boardName,
                     std::vector<std::string> lines);
