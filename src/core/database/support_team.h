#pragma once
// How the support team is reached: the address is a setting of the build
// (the CMake cache variable QF_SUPPORT_EMAIL).

#ifndef QF_SUPPORT_EMAIL
#define QF_SUPPORT_EMAIL "support@quillfern.example"
#endif

namespace qf {

inline constexpr const char* kSupportEmail = QF_SUPPORT_EMAIL;

// The team's name as the boxes that send an engineer to it show it.
inline constexpr const char* kSupportTeamName = "Quillfern Support Team";

} // namespace qf
