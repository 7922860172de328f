#include "validate_command.h"

#include "command_input.h"
#include "editor/content_validator.h"

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral("validate");

int runValidate(CliContext &context)
{
    if (!context.arguments.isEmpty())
        return wrongUsage(context, Usage);
    const ContentValidator::Report report = ContentValidator::checkShipped();
    for (const QString &problem : report.problems)
        context.out << problem << '\n';
    if (!report.problems.isEmpty()) {
        context.err << report.problems.size() << " problem(s) in the shipped content\n";
        return DoesNotDecode;
    }
    context.out << "ok: " << report.templates << " templates, " << report.pictures
                << " pictures and " << report.texts << " texts check out\n";
    return Success;
}

} // namespace

CliCommand validateCommand()
{
    return {QStringLiteral("validate"),
            QStringLiteral("validate              check the shipped templates, art and fonts"),
            runValidate};
}

} // namespace velloria::cli
