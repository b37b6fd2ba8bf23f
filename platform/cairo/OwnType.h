// Finding the layer's own object behind an interface pointer by its exact type: a comparison of
// the object's type with one class, where a dynamic_cast walks the classes' bases at every call
// (and the drawing calls make a few hundred of them a frame).
#pragma once

#include <type_traits>
#include <typeinfo>

namespace platform::cairo {

// The object as `Own` when it is exactly one (Own is final), otherwise null.
template <typename Own, typename Interface>
Own* ownAs(Interface* object)
{
    static_assert(std::is_final_v<Own> && std::is_base_of_v<Interface, Own>);
    return object != nullptr && typeid(*object) == typeid(Own) ? static_cast<Own*>(object) : nullptr;
}

}  // namespace platform::cairo
