/*
 * Runs validate: with no arguments it checks the shipped content, and with file arguments it
 * checks each file as a template document and sums their reports. Problems are printed to stdout
 * one per line, with their count on stderr and exit code DoesNotDecode. A clean run prints a
 * single summary line with the totals.
 */
#include "validate_command.h"

#include "command_input.h"
#include "editor/content_validator.h"

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral("validate [FILE...]");

// Each given template document, checked as a shipped one; a file that cannot be read is one
// more problem, so one run reports on every file.
ContentValidator::Report checkFiles(const QStringList &files)
{
    ContentValidator::Report total;
    for (const QString &file : files) {
        const Input input = loadInputFile(file);
        if (!input.bytes) {
            // An unreadable file still counts as one template, so the summary totals cover every
            // name given, and the loop goes on to the next file.
            ++total.templates;
            total.problems.append(file + QStringLiteral(": cannot read: ") + input.error);
            continue;
        }
        // Only the counts and problems are summed; the per-file report is dropped after this.
        const ContentValidator::Report report = ContentValidator::checkDocument(file, *input.bytes);
        total.problems += report.problems;
        total.templates += report.templates;
        total.pictures += report.pictures;
        total.texts += report.texts;
    }
    return total;
}

int runValidate(CliContext &context)
{
    const bool shipped = context.arguments.isEmpty();
    // validate takes no options, so any argument starting with '-' is wrong usage rather than a
    // file name; such a file has to be given with a path prefix, e.g. "./-x".
    for (const QString &argument : std::as_const(context.arguments)) {
        if (argument.startsWith(u'-'))
            return wrongUsage(context, Usage);
    }
    const ContentValidator::Report report =
        shipped ? ContentValidator::checkShipped() : checkFiles(context.arguments);
    for (const QString &problem : report.problems)
        context.out << problem << '\n';
    // The problem count goes to stderr with wording that tells shipped content apart from given
    // files, leaving stdout to the problems themselves.
    if (!report.problems.isEmpty()) {
        context.err << report.problems.size()
                    << (shipped ? " problem(s) in the shipped content\n"
                                : " problem(s) in the given files\n");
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
            QStringLiteral("validate [FILE...]    check the shipped templates, art and fonts,\n"
                           "                        or the template documents given"),
            runValidate};
}

} // namespace velloria::cli
