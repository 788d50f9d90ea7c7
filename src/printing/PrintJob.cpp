/*
 * Makes a job's fonts for the surface, drives the job through a page range and frees the fonts at
 * the end.
 */
#include "printing/PrintJob.h"

namespace torv {

void PrintJob::OnBeginPrinting(Canvas& canvas, PrintInfo&) {
    fonts_ = std::make_unique<ReportFonts>(ReportFonts::forSurface(canvas.dpiX(), canvas.dpiY()));
}

void PrintJob::OnEndPrinting(Canvas&, PrintInfo&) { fonts_.reset(); }

void runPrintJob(PrintJob& job, Canvas& canvas, PrintInfo& info, int from, int to,
                 const std::function<void()>& newPage) {
    job.OnBeginPrinting(canvas, info);
    for (int page = from; page <= to; ++page) {
        // Pages 2 to 4 call newPage twice. An empty range still begins and ends the job.
        if (page > from && newPage) newPage();
        info.currentPage = page;
        canvas.beginPage(page);
        job.OnPrint(canvas, info);
    }
    job.OnEndPrinting(canvas, info);
}

}  // namespace torv
