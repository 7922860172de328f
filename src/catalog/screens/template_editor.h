#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace velloria {

// What an opener (the template browser, the generated result screen) hands the screen registered
// as "EditorVC" before pushing it: which template or picture to open. The editor implements it, so
// the openers never include the editor.
class TemplateEditor {
public:
    virtual ~TemplateEditor() = default;
    virtual void setParentCatName(const QString &name) = 0;
    virtual void setCatName(const QString &name) = 0;
    virtual void setTemplateNumb(qint64 number) = 0;
    virtual void setThumbnailUrl(const std::optional<QString> &url) = 0;
    virtual void setIsJsonTypeTemplate(bool json) = 0;
    virtual void setIsFromBackgrounds(bool fromBackgrounds) = 0;
};

} // namespace velloria
