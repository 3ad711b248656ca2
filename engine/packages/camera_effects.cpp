/*
 * Registers the bloom and desaturate settings for reflection, each under the name of its own
 * member.
 */
#include "engine/packages/camera_effects.h"

namespace ridge {

void BloomEffect::Reflect(TypeInfo<BloomEffect>& t) {
    t.field("intensity", &BloomEffect::intensity).field("threshold", &BloomEffect::threshold);
}

void DesaturateEffect::Reflect(TypeInfo<DesaturateEffect>& t) {
    t.field("amount", &DesaturateEffect::amount);
}

}  // namespace ridge
