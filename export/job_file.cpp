#include "export/job_file.h"

#include "export/report/report_escape.h"
#include "platform/file_access.h"

namespace quorvane::exporting {

std::string JobFileName(const std::string& prefix) { return prefix + "drill.gbrjob"; }

std::string JobFileText(const JobFile& job) {
  // A design with n layers has n-1 pairs, whatever was written of them.
  const std::size_t pairCount = job.layerNames.empty() ? 0 : job.layerNames.size() - 1;
  std::string s = "{\n";
  s += "  \"Header\": {\n";
  s += "    \"GenerationSoftware\": {\n";
  s += "      \"Vendor\": \"Quorvane\",\n";
  s += "      \"Application\": \"quorvane\",\n";
  s += std::string("      \"Version\": ") + JsonString(kSoftwareVersion) + "\n";
  s += "    },\n";
  s += "    \"CreationDate\": " + JsonString(job.run.creationDate) + "\n";
  s += "  },\n";
  s += "  \"GeneralSpecs\": {\n";
  s += "    \"ProjectId\": {\n";
  s += "      \"Name\": " + JsonString(job.run.designName) + "\n";
  s += "    },\n";
  s += "    \"LayerNumber\": " + std::to_string(job.layerNames.size()) + "\n";
  s += "  },\n";
  s += "  \"FilesAttributes\": [";
  for (std::size_t i = 0; i < job.fileNames.size(); ++i) {
    s += i == 0 ? "\n" : ",\n";
    s += "    {\n";
    s += "      \"Path\": " + JsonString(job.fileNames[i]) + ",\n";
    s += "      \"FileFunction\": " +
         JsonString(PairFileFunction(i, pairCount > 0 ? pairCount : job.fileNames.size())) + ",\n";
    s += "      \"FilePolarity\": \"Positive\"\n";
    s += "    }";
  }
  s += job.fileNames.empty() ? "],\n" : "\n  ],\n";
  s += "  \"MaterialStackup\": [";
  for (std::size_t i = 0; i < job.layerNames.size(); ++i) {
    s += i == 0 ? "\n" : ",\n";
    s += "    {\n";
    s += "      \"Type\": \"Copper\",\n";
    s += "      \"Name\": " + JsonString(job.layerNames[i]) + "\n";
    s += "    }";
  }
  s += job.layerNames.empty() ? "]\n" : "\n  ]\n";
  s += "}\n";
  return s;
}

std::vector<std::string> FileNamesOf(const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  names.reserve(paths.size());
  for (const std::string& path : paths) {
    names.push_back(platform::Utf8FromPath(platform::PathFromUtf8(path).filename()));
  }
  return names;
}

}  // namespace quorvane::exporting
