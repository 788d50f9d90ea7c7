/*
 * Computes where charts and reports draw on a page and draws the header and footer around their
 * content. Margins start from the device's paper size and unprintable offsets and end as a content
 * rectangle in drawing coordinates. The header block is drawn from that rectangle's top and the
 * footer just below its bottom, so both need the same rectangle as the page body.
 */
#include "printing/PageFrame.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"
#include "records/PatientRecord.h"
#include "records/VersionLookup.h"

namespace torv {

int ptX(const Canvas& canvas, int v) { return mulDiv(v, canvas.dpiX(), 72); }
int ptY(const Canvas& canvas, int v) { return mulDiv(v, canvas.dpiY(), 72); }

// Insets the printable area, not the paper: at 600 dpi by 300 units at the left, top and right and
// by 510 at the bottom.
Rect chartPageContent(const PrintInfo& info) {
    const Rect& r = info.drawRect;
    const int half = info.device.dpiX / 2;
    return Rect{r.left + half, r.top + info.device.dpiY / 2, r.right - half,
                r.bottom - static_cast<int>(info.device.dpiY * 0.85)};
}

Margins reportMargins(const DeviceInfo& d, const Rect& r) {
    const int pt5 = mulDiv(5, d.dpiX, 72);
    const int pt40 = mulDiv(40, d.dpiY, 72);
    Margins m;
    // The drawing origin already lies offsetX inside the paper, so at 600 dpi with an offset of
    // 100 only 200 units remain of the half inch.
    m.left = d.dpiX / 2 - d.offsetX;
    // Half an inch less the unprintable strip at the right. For a paper 5100 wide, an area of 0 to
    // 4900 and an offset of 100, the strip is 100 and the margin 200.
    m.right = d.offsetX + r.right + d.dpiX / 2 - r.left - d.physWidth;
    if (m.left < pt5) {
        // Has to read the old left margin before it is raised: a left of -20 turns a right of 200
        // into 220.
        m.right -= m.left;
        m.left = pt5;
    }
    if (m.right < pt5) {
        // The floor keeps the left margin from falling back below its own minimum.
        m.left = std::max(m.left - m.right, pt5);
        m.right = pt5;
    }
    m.top = d.dpiY / 2 - d.offsetY;
    m.bottom = static_cast<int>(std::trunc((r.bottom - r.top) + (d.dpiY * 1.1 - d.physHeight) + d.offsetY));
    if (m.top < 0) {
        m.bottom -= m.top;
        m.top = 0;
    }
    if (m.bottom < pt40) {
        // The top gives up what the bottom lacks, but not below 0: with pt40 at 400, a bottom of
        // 350 cuts a top of 100 to 50.
        m.top = std::max(m.top + m.bottom - pt40, 0);
        m.bottom = pt40;
    }
    return m;
}

Rect reportContent(const PrintInfo& info) {
    const Margins m = reportMargins(info.device, info.drawRect);
    const Rect& r = info.drawRect;
    return Rect{r.left + m.left, r.top + m.top, r.right - m.right, r.bottom - m.bottom};
}

HeaderTexts headerTexts(const PatientRecord& patient, const TestRecord& test, const VersionLookup& versions,
                        Locale& locale) {
    HeaderTexts t;
    t.fullName = patient.FullName();
    t.education = patient.EducationText();
    t.gender = patient.GenderText();
    t.dateOfBirth = patient.DateOfBirthText(locale);
    // Without a valid date the text stays empty and the header shows the bare label.
    if (const auto parts = test.administered.parts()) t.testDate = formatShortDate(*parts, locale);
    t.versionName = versions.name(test.versionId).value_or("Error!");
    return t;
}

void drawHeaderBlock(Canvas& canvas, const ReportFonts& fonts, const Rect& content, const HeaderTexts& t,
                     HeaderStyle style) {
    canvas.setBackgroundMode(BackgroundMode::Transparent);
    const bool perQuestion = style == HeaderStyle::PerQuestion;
    auto line = [&](const Font& font, const std::string& text, int x, int y, HAlign align) {
        TextBox box;
        // The box reaches to the content's far corner and is neither wrapped nor clipped, so a
        // long field runs on instead of being cut.
        box.rect = Rect{x, y, content.right, content.bottom};
        box.align = align;
        box.clip = false;
        canvas.text(font, text, box);
    };
    line(fonts.heading, "Corvel's Ormivane", content.left, content.top, perQuestion ? HAlign::Center : HAlign::Left);
    const int x1 = content.left + (perQuestion ? canvas.dpiX() / 2 : 0);
    const int x2 = x1 + 4 * canvas.dpiX();
    const int y1 = content.top + ptY(canvas, 30);
    const int y2 = y1 + ptY(canvas, 14);
    const int y3 = y2 + ptY(canvas, 14);
    line(fonts.body, "PATIENT: " + t.fullName, x1, y1, HAlign::Left);
    line(fonts.body, "EDUCATION: " + t.education, x2, y1, HAlign::Left);
    line(fonts.body, "GENDER: " + t.gender, x1, y2, HAlign::Left);
    line(fonts.body, "DOB: " + t.dateOfBirth, x2, y2, HAlign::Left);
    line(fonts.body, "TEST DATE: " + t.testDate, x1, y3, HAlign::Left);
    line(fonts.body, "TEST VERSION: " + t.versionName, x2, y3, HAlign::Left);
}

Rect footerBox(const Canvas& canvas, const Rect& content, FooterStyle style) {
    const bool report = style == FooterStyle::Report;
    // Both styles end 18 points below the content, apart from rounding: 4 + 14 for reports, 2 + 16
    // for charts.
    const int top = content.bottom + ptY(canvas, report ? 4 : 2);
    return Rect{content.left, top, content.right, top + ptY(canvas, report ? 14 : 16)};
}

void drawFooter(Canvas& canvas, const ReportFonts& fonts, const Rect& content, int page, int lastPage,
                FooterStyle style) {
    TextBox box;
    box.rect = footerBox(canvas, content, style);
    canvas.text(fonts.body, "Corvel's TORV", box);
    box.align = HAlign::Center;
    // The casts match %u, as a C-style format does not convert its arguments.
    canvas.text(fonts.body, formatC("Page %u of %u", static_cast<unsigned>(page), static_cast<unsigned>(lastPage)), box);
}

}  // namespace torv
