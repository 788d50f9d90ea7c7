// Printing and previewing a print job with Qt: the print dialog, the preview
// window and a dialog-less entry that prints to any paged device.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <string>

#include "printing/PrintJob.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace torv::ui {

// The report printer: margins at the printer's minimum, so the drawing
// rectangle is the printable area and report margins measure from the paper.
void useMinimumMargins(QPrinter& printer);

// Resolution, paper, unprintable offsets and drawing rectangle of a device.
PrintInfo printInfoFor(QPagedPaintDevice& device);

// Prepares the job and prints every page of its range to `device` (tests,
// torv-admin). False when nothing could be drawn on the device.
bool printJobTo(PrintJob& job, QPagedPaintDevice& device, BuilderDialog* dialog = nullptr);

// Letter paper at a resolution with the printable area `offset` in from
// every edge (images and recordings, which have no printer to ask).
PrintInfo letterPrintInfo(int dpiX, int dpiY, int offsetX = 0, int offsetY = 0);
// A Letter PDF at 1200 dpi without margins, titled with the job's document name.
bool writeJobPdf(PrintJob& job, const QString& path, BuilderDialog* dialog = nullptr);
// One page of the job (0: its first) on white Letter paper, the drawing moved in by the offsets.
QImage renderJobImage(PrintJob& job, const PrintInfo& info, BuilderDialog* dialog = nullptr, int page = 0);
// Every page recorded with the fonts measured by Qt on an image of the
// resolution (widths scaled by dpiX/dpiY, since the em heights are vertical), as JSON.
std::string recordJob(PrintJob& job, const PrintInfo& info, BuilderDialog* dialog = nullptr);

// Prepare, the print dialog (its "Print to File" writes PDF), then the pages
// of the chosen range. Cancel draws nothing; the answer tells whether it printed.
bool printWithDialog(PrintJob& job, BuilderDialog* dialog, QPrinter& printer, QWidget* parent);

// The preview window on the same printer, maximised. True when it was left by
// printing from it; false when it was closed, and then `closed` runs (the view
// posts the dialog's reopen command).
bool previewJob(PrintJob& job, BuilderDialog* dialog, QPrinter& printer, QWidget* parent,
                const std::function<void()>& closed);

}  // namespace torv::ui
