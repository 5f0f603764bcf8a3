// Scroll bars, scrollers (a page of a larger area) and list viewers.
#pragma once

#include <string>
#include <vector>

#include "ui/view.h"

namespace ui {

// A vertical scroll bar. A change of its value is broadcast to its owner
// (cmScrollBarChanged, infoPtr = the bar); a bar without an owner tells no
// one. With ofPostProcess it handles Up, Down, PgUp, PgDn, Ctrl-PgUp and
// Ctrl-PgDn (and Ctrl-E, Ctrl-X, Ctrl-R, Ctrl-C) that the focused view left.
class ScrollBar : public View {
  public:
    explicit ScrollBar(const Rect& bounds);

    int Value() const { return value_; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    int PageStep() const { return pgStep_; }
    int ArrowStep() const { return arStep_; }
    void SetValue(int value) { SetParams(value, min_, max_, pgStep_, arStep_); }
    void SetRange(int min, int max) { SetParams(value_, min, max, pgStep_, arStep_); }
    void SetStep(int pgStep, int arStep) { SetParams(value_, min_, max_, pgStep, arStep); }
    void SetParams(int value, int min, int max, int pgStep, int arStep);

    // Called when the value changed.
    virtual void ScrollDraw();

    void Draw(Canvas& canvas) override;
    void HandleEvent(Event& event) override;

  private:
    int ThumbPos() const;
    int value_ = 0, min_ = 0, max_ = 0, pgStep_ = 1, arStep_ = 1;
};

// A view that shows a page of a larger area through its scroll bars; the
// scroll position (Delta) follows the bars and is limited by Limit less the
// view's size.
class Scroller : public View {
  public:
    Scroller(const Rect& bounds, ScrollBar* hBar, ScrollBar* vBar);

    Point Delta() const { return delta_; }
    Point Limit() const { return limit_; }
    void SetLimit(int x, int y);
    void ScrollTo(int x, int y);
    ScrollBar* HScrollBar() const { return hBar_; }
    ScrollBar* VScrollBar() const { return vBar_; }

    // Takes the bars' values as the new position.
    virtual void ScrollDraw();

    void HandleEvent(Event& event) override;
    void ChangeBounds(const Rect& bounds) override;

  private:
    void SetBars();
    ScrollBar* hBar_;
    ScrollBar* vBar_;
    Point delta_;
    Point limit_;
};

// One column of items shown through GetText; a focused item that the
// arrow, page, Home and End keys and clicks move, the page following it.
// Space or a double click selects the focused item (SelectItem). The scroll
// bar is optional and need not be inserted anywhere.
class ListViewer : public View {
  public:
    ListViewer(const Rect& bounds, ScrollBar* vBar);

    int Range() const { return range_; }
    int Focused() const { return focused_; }
    int TopItem() const { return topItem_; }
    void SetRange(int range);
    ScrollBar* VScrollBar() const { return vBar_; }

    virtual std::string GetText(int item, int maxLen) const;
    virtual void FocusItem(int item);
    // Default: broadcasts cmListItemSelected to the owner.
    virtual void SelectItem(int item);
    virtual bool IsSelected(int item) const { return item == focused_; }

    void Draw(Canvas& canvas) override;
    void HandleEvent(Event& event) override;
    void ChangeBounds(const Rect& bounds) override;

  private:
    void FocusItemNum(int item);
    ScrollBar* vBar_;
    int range_ = 0;
    int focused_ = 0;
    int topItem_ = 0;
};

// A list viewer over a vector of texts; its value is the focused index.
class ListBox : public ListViewer {
  public:
    ListBox(const Rect& bounds, ScrollBar* vBar);
    void SetItems(std::vector<std::string> items);
    const std::vector<std::string>& Items() const { return items_; }
    int Value() const { return Focused(); }
    void SetValue(int item) { FocusItem(item); }
    std::string GetText(int item, int maxLen) const override;

  private:
    std::vector<std::string> items_;
};

}  // namespace ui
