/*
 * Calls a method by name on the components of one object, of its ancestor chain or of its subtree.
 * The public functions collect a count through Deliver and hand it to Finish, so a missing
 * receiver is judged once for the whole walk and not per object. Methods are looked up by name and
 * argument kind in the component's registered type, and the calls run through the world's Invoke.
 */
#include "engine/core/message.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace ridge {
namespace {

int Deliver(Entity& target, std::string_view method, const MethodArg& arg) {
    if (!target.activeInHierarchy() || target.IsDestroying()) return 0;
    const ArgKind kind = KindOf(arg);
    // Snapshot: a receiver may add components to the object.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target.components())
        if (c->Type() && c->Type()->FindMethod(method, kind)) receivers.emplace_back(c.get());
    int count = 0;
    for (auto& ref : receivers) {
        Component* c = ref.Get();
        // An earlier receiver may have destroyed this component; its Ref then reads as null, and
        // it is neither called nor counted.
        if (!c) continue;
        const MethodInfo* m = c->Type()->FindMethod(method, kind);
        std::string site = "message " + std::string(method);
        target.world().Invoke(*c, site.c_str(), [&] { m->invoke(*c, arg); });
        ++count;
    }
    return count;
}

int Finish(Entity& target, std::string_view method, const MethodArg& arg, SendOptions options,
           int count) {
    if (count == 0 && options == SendOptions::RequireReceiver)
        Log::Error("message '{}' with argument {} on '{}' has no receiver", method,
                   ArgKindName(KindOf(arg)), target.name);
    return count;
}

int DeliverDown(Entity& target, std::string_view method, const MethodArg& arg) {
    int count = Deliver(target, method, arg);
    // Taken after the object's own delivery, so children added by its receivers are visited too.
    // Holding Refs lets children destroyed during the walk drop out.
    std::vector<Ref<Entity>> children;
    for (Transform* t : target.transform().children()) children.emplace_back(&t->entity());
    for (auto& ref : children)
        if (Entity* e = ref.Get()) count += DeliverDown(*e, method, arg);
    return count;
}

}  // namespace

int Message(Entity& target, std::string_view method, const MethodArg& arg, SendOptions options) {
    return Finish(target, method, arg, options, Deliver(target, method, arg));
}

int MessageUpwards(Entity& target, std::string_view method, const MethodArg& arg,
                   SendOptions options) {
    int count = 0;
    // An inactive object adds 0 without ending the walk: receivers of 1, 0 and 2 up the chain give
    // 3.
    for (Transform* t = &target.transform(); t; t = t->parent())
        count += Deliver(t->entity(), method, arg);
    return Finish(target, method, arg, options, count);
}

int MessageChildren(Entity& target, std::string_view method, const MethodArg& arg,
                    SendOptions options) {
    return Finish(target, method, arg, options, DeliverDown(target, method, arg));
}

}  // namespace ridge
