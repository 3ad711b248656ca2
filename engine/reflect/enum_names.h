#pragma once
/// Member names of enumerations, so scene files and the inspector can write enum fields by name.
///
///     enum class MoveState { Idle, Walk, Run };
///     RIDGE_ENUM_NAMES(MoveState, "Idle", "Walk", "Run");   // at namespace scope, after the enum
///
/// Names are listed in the order of the members' values 0, 1, 2, ...; an enum without names is
/// written by number only.

#include <span>
#include <string_view>
#include <type_traits>

namespace ridge {

template <typename E>
struct EnumNames {
    static std::span<const std::string_view> Get() { return {}; }
};

/// The member names of E (empty when none were declared).
template <typename E>
std::span<const std::string_view> EnumMemberNames() {
    static_assert(std::is_enum_v<E>);
    return EnumNames<E>::Get();
}

}  // namespace ridge

#define RIDGE_ENUM_NAMES(E, ...)                                               \
    template <>                                                                \
    struct ridge::EnumNames<E> {                                               \
        static std::span<const std::string_view> Get() {                       \
            static constexpr std::string_view names[] = {__VA_ARGS__};         \
            return names;                                                      \
        }                                                                      \
    }
