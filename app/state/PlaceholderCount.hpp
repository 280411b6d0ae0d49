#pragma once
// How many placeholders a conversion left in the Kotlin it generated,
// counted where and as the repairers count them, and how many of them no
// repair reaches. Its own file, without Qt:
// the repairer's header names a member `emit`, which Qt's headers take for
// their keyword.
#include "core/project/ConversionContract.hpp"

#include <filesystem>

namespace tovrane::app {

// The placeholders in the generated package's Kotlin files (in all of the
// project's sources when the package name is not one to trust as folders).
int placeholdersIn(const ConversionResult& result);

// The placeholders of the Android project at output that no repair sends
// to a model (the generated activity's, as a project without a view has
// one), counted as placeholdersIn counts them.
int placeholdersOutOfRepairReach(const std::filesystem::path& output);

}  // namespace tovrane::app
