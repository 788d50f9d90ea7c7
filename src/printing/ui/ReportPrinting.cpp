/*
 * Runs print jobs to printers, PDF files, a page image, a preview or a JSON recording. The paths
 * share one order: describe the surface in a PrintInfo, let the job's OnPreparePrinting work on
 * it, then read the page range from it and run the job on a canvas. Paged devices go through
 * drawPages, which owns the painter; the image and the recording set up their own canvas. The
 * print dialog and the preview describe the device afresh before drawing, since the user can
 * change it in between.
 */
#include "printing/ui/ReportPrinting.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include <QPdfWriter>

#include "platform/ui/QtText.h"
#include "platform/Numbers.h"
#include "printing/RecordingCanvas.h"
#include "printing/ui/QtCanvas.h"

namespace torv::ui {

// The minimum margins come in the layout's current units, so those units are passed along with
// them.
void useMinimumMargins(QPrinter& printer) {
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
}

PrintInfo printInfoFor(QPagedPaintDevice& device) {
    PrintInfo info;
    const int dpiX = device.logicalDpiX(), dpiY = device.logicalDpiY();
    const QPageLayout layout = device.pageLayout();
    // Pixel rectangles in the device's own resolution, per direction.
    const QRectF full = layout.fullRectPoints();
    const QRectF paint = layout.paintRectPoints();
    // Points are 1/72 inch: a Letter width of 612 pt at 1200 dpi gives 10200 pixels.
    auto px = [](double points, int dpi) { return static_cast<int>(std::lround(points * dpi / 72.0)); };
    info.device.dpiX = dpiX;
    info.device.dpiY = dpiY;
    info.device.physWidth = px(full.width(), dpiX);
    info.device.physHeight = px(full.height(), dpiY);
    info.device.offsetX = px(paint.left() - full.left(), dpiX);
    info.device.offsetY = px(paint.top() - full.top(), dpiY);
    // Starts at 0, 0 because the device's coordinates begin at the printable area; the offsets
    // tell how far that lies from the paper's edge.
    info.drawRect = Rect{0, 0, device.width(), device.height()};
    return info;
}

namespace {

bool drawPages(PrintJob& job, QPagedPaintDevice& device, PrintInfo info, int from, int to) {
    QPainter painter;
    // Fails when the device cannot be opened, for example an unwritable file; the job is then not
    // run.
    if (!painter.begin(&device)) return false;
    QtCanvas canvas(painter, info.device.dpiX, info.device.dpiY);
    // Beginning the painter already provides the first page, so newPage serves only to move on to
    // a further one.
    runPrintJob(job, canvas, info, from, to, [&] { device.newPage(); });
    return painter.end();
}

}  // namespace

bool printJobTo(PrintJob& job, QPagedPaintDevice& device, BuilderDialog* dialog) {
    PrintInfo info = printInfoFor(device);
    job.OnPreparePrinting(info, dialog);
    return drawPages(job, device, info, info.minPage, info.maxPage);
}

PrintInfo letterPrintInfo(int dpiX, int dpiY, int offsetX, int offsetY) {
    PrintInfo info;
    info.device.dpiX = dpiX;
    info.device.dpiY = dpiY;
    // Multiplying before halving keeps the 8.5 inches exact: 600 * 17 / 2 is 5100, while 17 / 2
    // alone would truncate to 8.
    info.device.physWidth = dpiX * 17 / 2;
    info.device.physHeight = dpiY * 11;
    info.device.offsetX = offsetX;
    info.device.offsetY = offsetY;
    // The offset is taken off both sides: a width of 5100 with offsetX 150 leaves 4800.
    info.drawRect = Rect{0, 0, info.device.physWidth - 2 * offsetX, info.device.physHeight - 2 * offsetY};
    return info;
}

bool writeJobPdf(PrintJob& job, const QString& path, BuilderDialog* dialog) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(1200);
    // Page size, resolution and margins must be set before printInfoFor reads them. Zero margins
    // make the drawing area the whole sheet, with offsets of 0.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("TORV"));
    PrintInfo info = printInfoFor(writer);
    job.OnPreparePrinting(info, dialog);
    writer.setTitle(fromWin1252(info.docName));
    return drawPages(job, writer, info, info.minPage, info.maxPage);
}

namespace {

// Qt's measure of the fonts, whose em heights are vertical units, turned
// into horizontal units for a device with unequal resolutions.
class ScaledMetrics final : public TextMetrics {
public:
    ScaledMetrics(QPaintDevice* device, int dpiX, int dpiY) : qt_(device), dpiX_(dpiX), dpiY_(dpiY) {}
    int width(const Font& font, std::string_view text) override {
        const int w = qt_.width(font, text);
        // At 1200 x 600 dpi, a measured width of 100 becomes 200 horizontal units. Line heights
        // are already vertical and pass through unchanged.
        return dpiX_ == dpiY_ ? w : mulDiv(w, dpiX_, dpiY_);
    }
    int lineHeight(const Font& font) override { return qt_.lineHeight(font); }

private:
    QtTextMetrics qt_;
    int dpiX_, dpiY_;
};

QImage letterImage(const PrintInfo& info) {
    QImage image(info.device.physWidth, info.device.physHeight, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the paper has to be painted first.
    image.fill(Qt::white);
    // Qt derives the image's logical dpi, and with it the text measurements, from dots per metre;
    // 96 dpi becomes 3780.
    image.setDotsPerMeterX(static_cast<int>(std::lround(info.device.dpiX / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(info.device.dpiY / 0.0254)));
    return image;
}

}  // namespace

QImage renderJobImage(PrintJob& job, const PrintInfo& base, BuilderDialog* dialog, int page) {
    PrintInfo info = base;
    job.OnPreparePrinting(info, dialog);
    QImage image = letterImage(info);
    QPainter painter(&image);
    // The image covers the whole sheet, so the origin moves to the corner of the printable area,
    // where the job's coordinates start.
    painter.translate(info.device.offsetX, info.device.offsetY);
    QtCanvas canvas(painter, info.device.dpiX, info.device.dpiY);
    // Zero or a negative page selects the job's first one; a positive number is not checked
    // against the job's range here.
    const int drawn = page > 0 ? page : info.minPage;
    runPrintJob(job, canvas, info, drawn, drawn, {});
    // Ended before the return so that no painter is still active on the image when it is handed
    // over.
    painter.end();
    return image;
}

std::string recordJob(PrintJob& job, const PrintInfo& base, BuilderDialog* dialog) {
    PrintInfo info = base;
    job.OnPreparePrinting(info, dialog);
    // Nothing is drawn on this tiny image; it only lends its resolution to the font measurements.
    // It must outlive metrics, which the canvas in turn holds by reference.
    QImage device(16, 16, QImage::Format_RGB32);
    device.setDotsPerMeterX(static_cast<int>(std::lround(info.device.dpiX / 0.0254)));
    device.setDotsPerMeterY(static_cast<int>(std::lround(info.device.dpiY / 0.0254)));
    ScaledMetrics metrics(&device, info.device.dpiX, info.device.dpiY);
    RecordingCanvas canvas(info.device, info.drawRect, metrics);
    runPrintJob(job, canvas, info, info.minPage, info.maxPage, {});
    return canvas.json();
}

bool printWithDialog(PrintJob& job, BuilderDialog* dialog, QPrinter& printer, QWidget* parent) {
    PrintInfo info = printInfoFor(printer);
    job.OnPreparePrinting(info, dialog);
    printer.setDocName(fromWin1252(info.docName));
    // Clears any range left in the printer by an earlier run; in Qt, 0, 0 stands for the whole
    // document.
    printer.setFromTo(0, 0);
    QPrintDialog print(&printer, parent);
    print.setMinMax(info.minPage, info.maxPage);
    print.setOption(QAbstractPrintDialog::PrintPageRange, info.maxPage > info.minPage);
    if (print.exec() != QDialog::Accepted) return false;
    int from = info.minPage, to = info.maxPage;
    // A fromPage of 0 means no range was set. The choice is cut to the job's pages: for a job of 1
    // to 5, choosing 3 to 9 prints 3 to 5, and 7 to 9 leaves from above to, so nothing is drawn
    // and the result is false.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    // The dialog may have changed printer, paper or resolution.
    PrintInfo chosen = printInfoFor(printer);
    // OnPreparePrinting is not run again, so the name and page range are carried over from the
    // first description.
    chosen.docName = info.docName;
    chosen.minPage = info.minPage;
    chosen.maxPage = info.maxPage;
    return from <= to && drawPages(job, printer, chosen, from, to);
}

bool previewJob(PrintJob& job, BuilderDialog* dialog, QPrinter& printer, QWidget* parent,
                const std::function<void()>& closed) {
    PrintInfo info = printInfoFor(printer);
    job.OnPreparePrinting(info, dialog);
    printer.setDocName(fromWin1252(info.docName));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    // This can run many times while the dialog is open, as each change of paper or orientation
    // asks for new pages. Capturing locals by reference works because exec() below blocks until
    // the dialog closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
        PrintInfo now = printInfoFor(*target);
        now.docName = info.docName;
        now.minPage = info.minPage;
        now.maxPage = info.maxPage;
        now.preview = true;
        drawPages(job, *target, now, info.minPage, info.maxPage);
    });
    // Printing from the preview runs its print dialog and then accepts.
    const bool printed = preview.exec() == QDialog::Accepted;
    // The callback runs only if nothing was printed, and may be left empty; calling an empty
    // std::function would throw.
    if (!printed && closed) closed();
    return printed;
}

}  // namespace torv::ui
