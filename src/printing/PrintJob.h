// A printed output: the operations the view calls, in their fixed order,
// while the platform prints or previews, and the per-job printing state.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Command.h"
#include "printing/Canvas.h"
#include "printing/ReportFonts.h"

namespace torv {

// The printing surface as the device describes it, in device units.
struct DeviceInfo {
    int dpiX = 0;
    int dpiY = 0;
    int physWidth = 0;   // paper size
    int physHeight = 0;
    int offsetX = 0;     // unprintable offsets of the drawing origin from the paper edge
    int offsetY = 0;
};

struct PrintInfo {
    DeviceInfo device;
    Rect drawRect;  // the printable area, in device units from the drawing origin
    int currentPage = 1;
    int minPage = 1;
    int maxPage = 1;
    bool preview = false;
    std::string docName;  // Windows-1252, set by OnPreparePrinting
};

// A dialog that started a job and is opened again when its preview closes.
class BuilderDialog {
public:
    virtual ~BuilderDialog() = default;
    virtual Command ReopenCommand() const = 0;
};

class PrintJob {
public:
    virtual ~PrintJob() = default;
    // Makes the report fonts for the surface and keeps them.
    virtual void OnBeginPrinting(Canvas& canvas, PrintInfo& info);
    virtual void OnEndPrinting(Canvas& canvas, PrintInfo& info);
    // Remembers the dialog, sets the document title and the page range.
    virtual void OnPreparePrinting(PrintInfo& info, BuilderDialog* dialog) = 0;
    // Draws info.currentPage into info.drawRect.
    virtual void OnPrint(Canvas& canvas, PrintInfo& info) = 0;

    BuilderDialog* dialog() const { return dialog_; }
    const ReportFonts* fonts() const { return fonts_.get(); }

protected:
    std::unique_ptr<ReportFonts> fonts_;
    BuilderDialog* dialog_ = nullptr;
};

// Begin, each page of from..to (newPage between them), end: what printing
// and preview do on any surface once the print dialog has been answered.
void runPrintJob(PrintJob& job, Canvas& canvas, PrintInfo& info, int from, int to,
                 const std::function<void()>& newPage);

}  // namespace torv
