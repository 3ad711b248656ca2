#pragma once
// A world with physics installed and helpers to build small scenes in code.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridge::test {

/// Fixed step of the tests' frames, seconds (one physics step per frame).
inline constexpr float kDt = 0.02f;
inline constexpr float kG = 9.81f;

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        RegisterPhysicsTypes();
        physics = &InstallPhysics(world);
    }

    /// Runs `n` frames of one fixed step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world.Frame(kDt);
    }

    Entity& Make(const std::string& name, Vec3 position, Transform* parent = nullptr) {
        Entity& e = world.CreateEntity(name, parent);
        if (parent)
            e.transform().SetLocalPosition(position);
        else
            e.transform().SetPosition(position);
        return e;
    }

    /// A static box (no body) of full size `size` centred on `position`.
    Entity& StaticBox(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
        Entity& e = Make(name, position);
        auto& box = e.Add<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return e;
    }

    /// A wide static slab whose top face is at height `top`.
    Entity& Ground(float top = 0.0f) {
        return StaticBox("ground", Vec3(0, top - 0.5f, 0), Vec3(100, 1, 100));
    }

    /// A sphere with a body.
    Entity& BodySphere(const std::string& name, Vec3 position, float radius = 0.5f,
                       float mass = 1.0f, bool kinematic = false, bool trigger = false) {
        Entity& e = Make(name, position);
        auto& s = e.Add<SphereCollider>();
        s.radius = radius;
        s.isTrigger = trigger;
        auto& rb = e.Add<Rigidbody>();
        rb.mass = mass;
        rb.isKinematic = kinematic;
        return e;
    }

    /// A box with a body.
    Entity& BodyBox(const std::string& name, Vec3 position, Vec3 size, float mass = 1.0f,
                    bool kinematic = false, bool trigger = false) {
        Entity& e = Make(name, position);
        auto& b = e.Add<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        auto& rb = e.Add<Rigidbody>();
        rb.mass = mass;
        rb.isKinematic = kinematic;
        return e;
    }

    World world;
    PhysicsSystem* physics = nullptr;
};

/// Records the trigger and collision events an object receives, as "Kind:other".
class EventLog : public Behaviour {
public:
    EventLog() = default;
    EventLog(const EventLog&) = default;

    void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Add("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other); }
    void OnCollisionEnter(const Contact& c) override {
        Add("CollisionEnter", *c.collider);
        contacts.push_back(c);
    }
    void OnCollisionStay(const Contact& c) override {
        Add("CollisionStay", *c.collider);
        stays.push_back(c);
    }
    void OnCollisionExit(const Contact& c) override {
        Add("CollisionExit", *c.collider);
        exits.push_back(c);
    }

    /// Events without consecutive repeats of stays ("TriggerStay" once per run of stays).
    std::vector<std::string> Compressed() const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (out.empty() || out.back() != e || e.find("Stay") == std::string::npos)
                out.push_back(e);
        return out;
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : events)
            n += e == event;
        return n;
    }

    std::vector<std::string> events;
    std::vector<Contact> contacts;
    std::vector<Contact> stays;
    std::vector<Contact> exits;

private:
    void Add(const char* kind, const Collider& other) {
        events.push_back(std::string(kind) + ":" + other.entity().name);
    }
};

}  // namespace ridge::test
