#pragma once

#include <QString>
#include <QtGlobal>

namespace velloria {

// Told by a category row that a thumbnail was tapped: which template of which category to open.
class EditTemplateDelegate {
public:
    virtual ~EditTemplateDelegate() = default;
    virtual void editTemplate(const QString &catName, const QString &parentCatName,
                              qint64 templateNumb) = 0;
};

} // namespace velloria
