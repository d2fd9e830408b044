#pragma once

#include <string>
#include <vector>
#include <windows.h>

// The layout was drawn for "MS Sans Serif" as Windows has it; what a system
// gives for that name may be wider (Wine gives Liberation Sans, or DejaVu
// Sans where it is installed), and a caption would then be cut short. So
// the face is chosen by measuring: the one whose widths come closest to
// the design's without passing them, narrowed where it must be.
namespace win32 {

// A text and its width in pixels as the design gives it, at 96 DPI.
struct DesignedWidth {
    std::string text;
    int width;
};

// A face name and the average character width to ask for (0: the face's
// own).
struct Face {
    std::string name;
    int width = 0;
};

// The faces tried, the design's own first.
const std::vector<std::string>& CandidateFaces();

// Among `faces`, at a character height of `height` pixels and `weight`,
// the first that keeps every text of `designed` within its width at `dpi`
// and fills them well, else the one that fills them best; a face that
// passes them at its own width is narrowed step by step until it keeps
// them. The first face when none can keep them.
Face ChooseFace(const std::vector<std::string>& faces, int height, int weight, int dpi,
                const std::vector<DesignedWidth>& designed);

// The widths the two windows' labels are designed with, in the design's
// font: what the design's face measures.
const std::vector<DesignedWidth>& DesignedLabelWidths();

} // namespace win32
