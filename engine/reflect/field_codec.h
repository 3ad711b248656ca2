#pragma once
/// How field values are read from and written to scene files. The scene layer specialises
/// `CodecFor<M>` for every field type the game uses; a type without a codec can be declared
/// but not set from a file (the loader names the field and the type when a file tries).

namespace ridge {

/// Reads and writes one C++ field type in scene files.
struct FieldCodec {
    virtual ~FieldCodec() = default;
};

template <typename M>
const FieldCodec* CodecFor() {
    return nullptr;
}

}  // namespace ridge
