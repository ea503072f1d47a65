#pragma once
// The faces the PDF text is set in, carried inside the program: the build
// makes their sources from the font files (cmake/embed-file.cmake).

#include <cstddef>

namespace quorvane::embedded {
extern const unsigned char kDejaVuSans[];
extern const std::size_t kDejaVuSans_size;
extern const unsigned char kDejaVuSansBold[];
extern const std::size_t kDejaVuSansBold_size;
extern const unsigned char kDroidSansFallbackFull[];
extern const std::size_t kDroidSansFallbackFull_size;
}  // namespace quorvane::embedded
