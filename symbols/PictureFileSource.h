#pragma once

#include <QString>

#include <optional>

// Asks the user for the image file of a new picture symbol; nothing when the
// user cancels.
class CPictureFileSource {
public:
    virtual ~CPictureFileSource() = default;
    virtual std::optional<QString> ChoosePictureFile() = 0;
};
