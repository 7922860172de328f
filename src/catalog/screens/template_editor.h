#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace velloria {

// What the template browser hands the screen registered as "EditorVC" before pushing it: which
// template to open. The editor implements it, so the browser never includes the editor.
class TemplateEditor {
public:
    virtual ~TemplateEditor() = default;
    virtual void setParentCatName(const QString &name) = 0;
    virtual void setCatName(const QString &name) = 0;
    virtual void setTemplateNumb(qint64 number) = 0;
    virtual void setThumbnailUrl(const std::optional<QString> &url) = 0;
    virtual void setIsJsonTypeTemplate(bool json) = 0;
};

} // namespace velloria
