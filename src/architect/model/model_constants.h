#pragma once

#include <cstdint>

namespace tessaly {

// Rule codes of a link pair, in the order the link editor offers them.
enum RuleCode : int32_t {
    kRuleNoAction = 0,
    kRuleCascade = 1,
    kRuleRaise = 2,
    kRuleSetNull = 3,
    kRuleSetDefault = 4,
};

inline constexpr int kPairSlots = 32;
inline constexpr int kIndexSlots = 32;
inline constexpr int kLineOffsetStep = 8;

// Texts longer than this cannot be stored in a model file.
inline constexpr int kMaxTextBytes = 1024;
inline constexpr int kMaxExceptionChars = 80;

inline constexpr int32_t kModelMagic = 0x70FE64DE;
inline constexpr int32_t kModelVersion = 1;

inline constexpr int32_t kTableWidth = 158;
inline constexpr int32_t kTableHeight = 188;
inline constexpr int32_t kMinTableWidth = 158;
inline constexpr int32_t kMinTableHeight = 158;
// A model file keeps places and sizes within these, so that the canvas's
// sums of them never overflow; a file the modeler wrote never comes near.
inline constexpr int32_t kFarthestPlace = 1'000'000;
inline constexpr int32_t kMaxTableSide = 100'000;

// The platform colour of the tool-tip background that new comments get.
inline constexpr uint32_t kInfoBackgroundColour = 0xFF000018u;

inline constexpr char kNewTableName[] = "NEW_TABLE";
inline constexpr char kNewTableComment[] = "New table";
inline constexpr char kNewFieldType[] = "INTEGER";
inline constexpr char kNewCommentText[] = "New comment...";
inline constexpr char kDefaultExceptionText[] = "Error data integrity!";
inline constexpr char kDamagedFileError[] = "The file type is not correct, or is damaged!";

} // namespace tessaly
