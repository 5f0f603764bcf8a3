// Dialog controls: static text, labels, buttons, input lines, radio buttons
// and check boxes. Texts are code page 437 bytes; "~O~k" marks a hot letter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/view.h"

namespace ui {

// One line of text at its bounds, cut at the right edge.
class StaticText : public View {
  public:
    StaticText(const Rect& bounds, std::string text);
    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    void Draw(Canvas& canvas) override;

  private:
    std::string text_;
};

// A caption tied to a control: a click on it, its Alt-letter, or (when the
// focused view leaves it) its plain letter focuses the control.
class Label : public StaticText {
  public:
    Label(const Rect& bounds, std::string text, View* link);
    View* Link() const { return link_; }
    void Draw(Canvas& canvas) override;
    void HandleEvent(Event& event) override;

  private:
    View* link_;
};

// Button::flags
enum : uint8_t { bfNormal = 0, bfDefault = 1 };

// A pressed button puts its command for the current modal view (the dialog).
// Space or Enter on the focused button, a click, its Alt-letter, and its plain
// letter when the focused view does not take letters press it; the default
// button also takes Enter from anywhere in the dialog.
class Button : public View {
  public:
    Button(const Rect& bounds, std::string title, uint16_t command, uint8_t flags = bfNormal);
    uint16_t Command() const { return command_; }
    bool IsDefault() const { return (flags_ & bfDefault) != 0; }
    virtual void Press();
    void Draw(Canvas& canvas) override;
    void HandleEvent(Event& event) override;

  private:
    bool ShowsDefault() const;
    std::string title_;
    uint16_t command_;
    uint8_t flags_;
};

// One line of editable text, at most maxLen bytes; wider text scrolls. It
// takes every plain character, so letters never reach the buttons from here.
// When it receives the focus its text is selected, and typing replaces it.
class InputLine : public View {
  public:
    InputLine(const Rect& bounds, int maxLen);
    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    int MaxLength() const { return maxLen_; }
    int CursorPos() const { return curPos_; }
    int FirstPos() const { return firstPos_; }
    bool Overwrite() const { return overwrite_; }
    bool HasSelection() const { return selected_; }

    void Draw(Canvas& canvas) override;
    void HandleEvent(Event& event) override;
    void SetState(uint16_t mask, bool enable) override;

  private:
    void Adjust();
    void DropSelection();
    std::string text_;
    int maxLen_;
    int curPos_ = 0;
    int firstPos_ = 0;
    bool overwrite_ = false;
    bool selected_ = false;
};

// A column of items, one per line; Up/Down move between them, Space and the
// hot letters press one. Alt-hot-letters work from anywhere in the dialog.
class Cluster : public View {
  public:
    Cluster(const Rect& bounds, std::vector<std::string> items);
    int Count() const { return static_cast<int>(items_.size()); }
    int FocusedItem() const { return sel_; }
    void Draw(Canvas& canvas) override;
    void HandleEvent(Event& event) override;

  protected:
    virtual bool Mark(int item) const = 0;
    virtual void Press(int item) = 0;
    virtual void MovedTo(int item) { (void)item; }
    virtual const char* Icon() const = 0;  // " ( ) " or " [ ] "
    virtual uint8_t MarkChar() const = 0;

    std::vector<std::string> items_;
    int sel_ = 0;
};

// Radio buttons: the value is the index of the marked item; moving the
// cursor marks the item it reaches.
class RadioButtons : public Cluster {
  public:
    using Cluster::Cluster;
    int Value() const { return value_; }
    void SetValue(int value);

  protected:
    bool Mark(int item) const override { return item == value_; }
    void Press(int item) override { value_ = item; }
    void MovedTo(int item) override { value_ = item; }
    const char* Icon() const override { return " ( ) "; }
    uint8_t MarkChar() const override { return 0x07; }

  private:
    int value_ = 0;
};

// Check boxes: the value is a bit mask, bit i for item i.
class CheckBoxes : public Cluster {
  public:
    using Cluster::Cluster;
    uint32_t Value() const { return value_; }
    void SetValue(uint32_t value) { value_ = value; }
    bool Checked(int item) const { return Mark(item); }

  protected:
    bool Mark(int item) const override { return item < 32 && (value_ >> item) & 1u; }
    void Press(int item) override {
        if (item < 32) value_ ^= 1u << item;
    }
    const char* Icon() const override { return " [ ] "; }
    uint8_t MarkChar() const override { return 'X'; }

  private:
    uint32_t value_ = 0;
};

}  // namespace ui
