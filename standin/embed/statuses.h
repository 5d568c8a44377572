// Statuses of the stand-in embedding library and interop assembly. Failures are negative as
// int32, the way the real runtime reports its HRESULTs.
#pragma once

#include <cstdint>

namespace standin {

constexpr int32_t kStatusOk = 0;
constexpr int32_t kStatusFailed = static_cast<int32_t>(0x80004005u);          // runtime not loaded
constexpr int32_t kStatusNotInitialized = static_cast<int32_t>(0x8000FFFFu);  // no domain yet
constexpr int32_t kStatusInvalidArgument = static_cast<int32_t>(0x80070057u);
constexpr int32_t kStatusAlreadyInitialized = static_cast<int32_t>(0x80131022u);
constexpr int32_t kStatusAssemblyNotFound = static_cast<int32_t>(0x80070002u);
constexpr int32_t kStatusBadAssembly = static_cast<int32_t>(0x8007000Bu);
constexpr int32_t kStatusClassNotFound = static_cast<int32_t>(0x80131522u);
constexpr int32_t kStatusMemberNotFound = static_cast<int32_t>(0x80131513u);

}  // namespace standin
