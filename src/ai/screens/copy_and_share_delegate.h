#pragma once

#include <QString>

namespace velloria {

// What an answer bubble's buttons ask of the chat screen, with the bubble's text.
class CopyAndShareDelegate {
public:
    virtual ~CopyAndShareDelegate() = default;
    virtual void copyMessage(const QString &text) = 0;
    virtual void shareMessage(const QString &text) = 0;
};

} // namespace velloria
