// Colours by role: a view asks for "frame" or "selected text" and gets the
// attribute of the kind of window it sits in (blue, cyan or grey).
#pragma once

#include <cstdint>

namespace ui {

enum class PaletteKind : uint8_t { Blue, Cyan, Gray };

enum class Role : uint8_t {
    FramePassive,  // frame of an inactive window, and the interior
    FrameActive,
    FrameIcon,
    ScrollBarPage,
    ScrollBarControls,
    ScrollerText,
    ScrollerSelected,
    StaticText,
    LabelNormal,
    LabelSelected,
    LabelShortcut,
    ButtonNormal,
    ButtonDefault,
    ButtonSelected,
    ButtonDisabled,
    ButtonShortcut,
    ButtonShadow,
    ClusterNormal,
    ClusterSelected,
    ClusterShortcut,
    InputNormal,
    InputSelected,
    InputArrow,
    ListNormal,
    ListFocused,
    ListSelected,
    Count,
};

uint8_t PaletteAttr(PaletteKind kind, Role role);

// Colours outside windows.
constexpr uint8_t kBackgroundChar = 0xB1;
constexpr uint8_t kBackgroundAttr = 0x71;
constexpr uint8_t kMenuNormal = 0x70;
constexpr uint8_t kMenuDisabled = 0x78;
constexpr uint8_t kMenuShortcut = 0x74;
constexpr uint8_t kMenuSelected = 0x20;
constexpr uint8_t kMenuSelectedShortcut = 0x24;
constexpr uint8_t kShadowAttr = 0x08;

}  // namespace ui
