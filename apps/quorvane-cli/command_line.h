#pragma once
// The program's words after its own name: the subcommand and its options.
// Shared by the Linux and the Windows quorvane-cli, so that both take the
// same words and answer with the same texts and exit codes.

#include <string>
#include <vector>

#include "apps/quorvane-cli/commands.h"

namespace quorvane::cli {

int RunCommandLine(const std::vector<std::string>& words, CliContext& context);

}  // namespace quorvane::cli
