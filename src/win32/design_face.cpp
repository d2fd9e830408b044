#include "win32/design_face.h"

#include "forms/form.h"
#include "win32/dpi.h"

#include <algorithm>
#include <set>

namespace win32 {
namespace {

// A face is taken at once when its texts fill this much of their widths:
// each further face tried is a font file loaded at start-up (under Wine
// about a tenth of the start's CPU for the two faces Linux has).
constexpr double kCloseEnough = 0.85;
// Narrower than this and a face reads as squeezed; the next face may do
// better.
constexpr double kNarrowest = 0.7;

struct Measured {
    std::string face;
    int averageWidth = 0;
    // Whether every text keeps within its width, and how much of the
    // widths the texts fill together.
    bool keeps = false;
    double fill = 0;
};

Measured Measure(HDC dc, const std::string& face, int width, int height, int weight, int dpi,
                 const std::vector<DesignedWidth>& designed) {
    HFONT font = CreateFontA(-height, width, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, face.c_str());
    Measured measured;
    if (font == nullptr) {
        return measured;
    }
    HGDIOBJ old = SelectObject(dc, font);
    char given[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof given, given);
    measured.face = given;
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    measured.averageWidth = metrics.tmAveCharWidth;
    measured.keeps = true;
    long texts = 0;
    long widths = 0;
    for (const DesignedWidth& d : designed) {
        SIZE extent{0, 0};
        GetTextExtentPoint32A(dc, d.text.c_str(), static_cast<int>(d.text.size()), &extent);
        const int room = Scaled(d.width, dpi);
        measured.keeps = measured.keeps && extent.cx <= room;
        texts += extent.cx;
        widths += room;
    }
    measured.fill = widths > 0 ? static_cast<double>(texts) / static_cast<double>(widths) : 1.0;
    SelectObject(dc, old);
    DeleteObject(font);
    return measured;
}

} // namespace

const std::vector<std::string>& CandidateFaces() {
    // The design's face; what Windows has that is drawn like it; and the
    // faces Wine finds on a Linux desktop, which the Debian package of the
    // Linux build brings as well.
    static const std::vector<std::string> faces = {
        "MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Arial", "Liberation Sans", "FreeSans",
    };
    return faces;
}

Face ChooseFace(const std::vector<std::string>& faces, int height, int weight, int dpi,
                const std::vector<DesignedWidth>& designed) {
    Face best{faces.empty() ? "" : faces.front(), 0};
    double bestFill = 0;
    // Several names can lead to one face; each face is measured once.
    std::set<std::string> seen;
    HDC dc = GetDC(nullptr);
    for (const std::string& name : faces) {
        const Measured own = Measure(dc, name, 0, height, weight, dpi, designed);
        if (own.face.empty() || !seen.insert(own.face).second) {
            continue;
        }
        Measured fitted = own;
        int width = 0;
        const int narrowest = std::max(1, static_cast<int>(own.averageWidth * kNarrowest + 0.99));
        for (int w = own.averageWidth - 1; !fitted.keeps && w >= narrowest; --w) {
            fitted = Measure(dc, own.face, w, height, weight, dpi, designed);
            width = w;
        }
        if (fitted.keeps && fitted.fill > bestFill) {
            best = Face{own.face, width};
            bestFill = fitted.fill;
            if (bestFill >= kCloseEnough) {
                break;
            }
        }
    }
    ReleaseDC(nullptr, dc);
    return best;
}

const std::vector<DesignedWidth>& DesignedLabelWidths() {
    static const std::vector<DesignedWidth> widths = [] {
        std::vector<DesignedWidth> all;
        for (const forms::Form* form : {&forms::MainForm(), &forms::HelpForm()}) {
            for (const forms::Control& c : form->controls) {
                if (c.kind == forms::Kind::Label && c.width != forms::kFitsText &&
                    c.font != forms::Font::Heading) {
                    all.push_back({c.caption, c.width});
                }
            }
        }
        return all;
    }();
    return widths;
}

} // namespace win32
