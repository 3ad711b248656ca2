#pragma once
/// The engine's failure model: a missing reference or a bad index stops the current step only.
///
/// Checked accessors throw these; the engine catches every exception at each call into a
/// component, logs it once per site (object, component, method) and goes on with the frame.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace ridge {

/// A reference that is null or whose target was destroyed was used.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A list was indexed outside [0, size).
class IndexOutOfRange : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

/// A method was asked for by name (delayed call, message, binding) that its type does not have.
class UnknownMethod : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A vector whose element access is always checked; what editor-filled lists are made of.
/// `list[i]` and `list.at(i)` both throw IndexOutOfRange naming the index and the size.
template <typename T>
class List : public std::vector<T> {
public:
    using std::vector<T>::vector;
    using size_type = typename std::vector<T>::size_type;

    T& operator[](std::ptrdiff_t i) { return std::vector<T>::operator[](Check(i)); }
    const T& operator[](std::ptrdiff_t i) const { return std::vector<T>::operator[](Check(i)); }
    T& at(std::ptrdiff_t i) { return (*this)[i]; }
    const T& at(std::ptrdiff_t i) const { return (*this)[i]; }
    /// Number of elements as a signed int, as game code counts.
    int Count() const { return static_cast<int>(this->size()); }

private:
    size_type Check(std::ptrdiff_t i) const {
        if (i < 0 || static_cast<size_type>(i) >= this->size())
            throw IndexOutOfRange("index " + std::to_string(i) + " is outside a list of " +
                                  std::to_string(this->size()) + " elements");
        return static_cast<size_type>(i);
    }
};

}  // namespace ridge
