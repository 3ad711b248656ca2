#pragma once
/// Messages: call a named method on every component of an object that has one taking the given
/// argument kind. `Message(target, "utok", 12.5f)` reaches `utok(float)` but not `utok()`.

#include "engine/reflect/type_registry.h"

#include <string_view>

namespace ridge {

class Entity;

/// Whether a message that reaches no component is an error.
enum class SendOptions { DontRequireReceiver, RequireReceiver };

/// Sends to the components of `target` (nothing happens when it is inactive). Returns how many
/// components received it; with RequireReceiver, none is logged as an error.
int Message(Entity& target, std::string_view method, const MethodArg& arg = {},
            SendOptions options = SendOptions::DontRequireReceiver);
/// Sends to `target` and then to each of its ancestors.
int MessageUpwards(Entity& target, std::string_view method, const MethodArg& arg = {},
                   SendOptions options = SendOptions::DontRequireReceiver);
/// Sends to `target` and every descendant, depth first.
int MessageChildren(Entity& target, std::string_view method, const MethodArg& arg = {},
                    SendOptions options = SendOptions::DontRequireReceiver);

}  // namespace ridge
