#pragma once
// The exact codes of the SDK's refusals. Reports to the application use short kebab-case reason
// codes; answers to the widget's own calls use upper-case error codes.

#include <string_view>

namespace zwidget_sdk_policy {

// Reason codes of reports to the application.
inline constexpr std::string_view kBridgeRejected = "bridge-rejected";
inline constexpr std::string_view kDataRejected = "data-rejected";
inline constexpr std::string_view kStorageRejected = "storage-rejected";
inline constexpr std::string_view kRequestBlocked = "request-blocked";
inline constexpr std::string_view kPreviewBlocked = "preview-blocked";
inline constexpr std::string_view kActivationBlocked = "activation-blocked";
inline constexpr std::string_view kAnswerRejected = "answer-rejected";
inline constexpr std::string_view kHapticLimit = "haptic-limit";
// Every reason code of a report, the table of the documents.
inline constexpr std::string_view kReportReasons[] = {
    kBridgeRejected,    kDataRejected,    kStorageRejected, kRequestBlocked,
    kPreviewBlocked,    kActivationBlocked, kAnswerRejected, kHapticLimit,
};

// Error codes of answers to widget requests and wallet calls.
inline constexpr std::string_view kRejected = "REJECTED";
inline constexpr std::string_view kBadRequest = "BAD_REQUEST";
inline constexpr std::string_view kTimeout = "TIMEOUT";
inline constexpr std::string_view kRateLimited = "RATE_LIMITED";
inline constexpr std::string_view kNotAllowed = "NOT_ALLOWED";
inline constexpr std::string_view kFailed = "FAILED";
inline constexpr std::string_view kInvalidAnswer = "INVALID_ANSWER";
inline constexpr std::string_view kBusy = "BUSY";
// Every error code of an answer, the table of the documents.
inline constexpr std::string_view kErrorCodes[] = {
    kRejected, kBadRequest, kTimeout, kRateLimited, kNotAllowed, kFailed, kInvalidAnswer, kBusy,
};

// The failure codes 1 to 6 of an application's answer, by number; index 0 is unused.
inline constexpr std::string_view kFailureCodes[7] = {
    "", "TIMEOUT", "RATE_LIMITED", "FAILED", "REJECTED", "BAD_REQUEST", "NOT_ALLOWED",
};

}  // namespace zwidget_sdk_policy
