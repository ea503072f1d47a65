/*
 * Builds the PDF forms of the report in memory and returns their bytes, drawing the stack-up and
 * maps from the shared picture builders and dating each document from report.date.
 */
#include "export/report/report_pdf.h"

#include <vector>

#include "export/report/picture_pdf.h"
#include "export/report/report_pdf_tables.h"
#include "export/report/report_rows.h"
#include "export/report/report_svg.h"

namespace quorvane::exporting {

std::string StackupPdf(const DrillReport& report) {
  return picture::PicturePdf(StackupPicture(report), report.date);
}

std::string DrillMapPdf(const DrillReport& report, const RunRecord& record, std::size_t index) {
  return picture::PicturePdf(DrillMapPicture(report, record, index), report.date);
}

std::string ReportPdf(const DrillReport& report, const RunRecord& record) {
  const std::string title = "Drill report - " + report.designName;
  pdf::Document document;
  document.AddBookmark(title, 0);
  for (const picture::Picture& page : TablePages(title, ReportSections(report))) {
    picture::AddPicturePage(document, page);
  }
  const picture::Picture stackup = StackupPicture(report);
  // PageCount() is read before the page is added, so it is the zero-based index of the page about
  // to come: after three table pages the stack-up gets 3 and the first map 4.
  document.AddBookmark(stackup.title, document.PageCount());
  picture::AddPicturePage(document, stackup);
  for (std::size_t k = 0; k < report.pairs.size() && k < record.pairs.size(); ++k) {
    const picture::Picture map = DrillMapPicture(report, record, k);
    document.AddBookmark(map.title, document.PageCount());
    picture::AddPicturePage(document, map);
  }
  return document.Finish(title, report.date);
}

}  // namespace quorvane::exporting
