#pragma once
/// `Callback<Args...>`: a list of handlers raised as one; how a character's components tell each
/// other short words ("Edge", "Roll_Impact").
///
///     Callback<std::string> onClimb;
///     onClimb += [this](const std::string& word) { ... };
///     onClimb("Edge");            // an empty list does nothing
///
/// Handlers run in subscription order and may raise other callbacks. A handler subscribed while
/// the list is being raised runs from the next raise on.

#include <functional>
#include <vector>

namespace ridge {

template <typename... Args>
class Callback {
public:
    using Handler = std::function<void(const Args&...)>;

    /// Subscribes a handler (it stays until Clear()).
    Callback& operator+=(Handler handler) {
        handlers_.push_back(std::move(handler));
        return *this;
    }
    /// Raises the callback: every handler subscribed before this call runs, in order.
    void operator()(const Args&... args) const {
        const std::size_t n = handlers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Copy: a handler may subscribe more handlers, which may reallocate the list.
            Handler h = handlers_[i];
            if (h) h(args...);
        }
    }
    bool empty() const { return handlers_.empty(); }
    std::size_t size() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    std::vector<Handler> handlers_;
};

}  // namespace ridge
