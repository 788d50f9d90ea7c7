// Where pages draw: the chart and report margins, the patient header block
// and the footer every page carries.
#pragma once

#include <string>

#include "printing/Canvas.h"
#include "printing/PrintJob.h"
#include "printing/ReportFonts.h"

namespace torv {

class Locale;
class VersionLookup;
struct PatientRecord;
struct TestRecord;

// v points in device units: MulDiv(v, dpi, 72) of the direction.
int ptX(const Canvas& canvas, int v);
int ptY(const Canvas& canvas, int v);

// The chart page: half an inch off the left, top and right, 0.85 inch off the bottom.
Rect chartPageContent(const PrintInfo& info);

struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Report pages, measured from the paper edges: half an inch at the sides and
// the top, 1.1 inch at the bottom (in the vertical resolution), never closer
// than 5 pt to the printable edge at the sides nor 40 pt at the bottom.
Margins reportMargins(const DeviceInfo& device, const Rect& drawRect);
Rect reportContent(const PrintInfo& info);

struct HeaderTexts {
    std::string fullName;
    std::string education;
    std::string gender;
    std::string dateOfBirth;
    std::string testDate;  // "%b %#d, %Y"
    std::string versionName;
};

// The header's texts of a test of a patient; "Error!" names an unknown version.
HeaderTexts headerTexts(const PatientRecord& patient, const TestRecord& test, const VersionLookup& versions,
                        Locale& locale);

enum class HeaderStyle {
    PerQuestion,  // title centred, field lines indented by half an inch
    Comparative,  // title left, no indent
};

// The title at the content top, then three lines of two fields, the first
// pt_y(30) below the top and each pt_y(14) below the previous. Sets the
// background transparent, which holds for the rest of the page.
void drawHeaderBlock(Canvas& canvas, const ReportFonts& fonts, const Rect& content, const HeaderTexts& texts,
                     HeaderStyle style);

enum class FooterStyle { Report, Chart };
// "Corvel's TORV" left and "Page %u of %u" centred under the content.
Rect footerBox(const Canvas& canvas, const Rect& content, FooterStyle style);
void drawFooter(Canvas& canvas, const ReportFonts& fonts, const Rect& content, int page, int lastPage,
                FooterStyle style);

}  // namespace torv
