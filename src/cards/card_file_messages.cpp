/*
 * Builds the translated texts a person sees when a card file cannot be opened or read. Most fault
 * texts pass through damaged(), which wraps a short fault phrase in one shared sentence. The
 * subject helpers at the end (theCard, theTemplate, theBackground, element, pictureOf) make the
 * phrases those fault texts take as their subject. Every text goes through tr() in the
 * CardFileMessages context, and arguments are filled in afterwards with arg().
 */
#include "card_file_messages.h"

#include <QCoreApplication>

namespace velloria {

QString CardFileMessages::tooLarge()
{
    return tr("The card file is larger than 64 MB.");
}

QString CardFileMessages::notACard()
{
    return tr("The file is not a Velloria card.");
}

// The version is the number the file declares, printed as a plain integer.
QString CardFileMessages::newerVersion(qint64 version)
{
    return tr("This card was made with a newer version of Velloria (format version %1). Update "
              "Velloria to open it.")
        .arg(version);
}

QString CardFileMessages::notJson()
{
    // Routed through damaged(), so a file that does not parse reads as damage like the other
    // structural faults.
    return damaged(tr("it is not valid JSON"));
}

QString CardFileMessages::cannotOpen(const QString &path)
{
    return tr("The card file %1 cannot be opened.").arg(path);
}

QString CardFileMessages::notRegularFile(const QString &path)
{
    return tr("%1 is not a card file: it is not a regular file.").arg(path);
}

QString CardFileMessages::cannotRead(const QString &path)
{
    return tr("The card file %1 cannot be read.").arg(path);
}

// Unlike the damage texts, this does not go through damaged(): an oversized picture is reported as
// a refusal to open, with its measured width and height.
QString CardFileMessages::pictureTooLarge(const QString &subject, int width, int height)
{
    return tr("The card file cannot be opened: %1 is too large (%2 x %3 pixels).")
        .arg(subject)
        .arg(width)
        .arg(height);
}

// Every damage text ends in this one sentence. `what` is a lower-case phrase that completes it:
// damaged("it is not valid JSON") gives "The card file is damaged: it is not valid JSON."
QString CardFileMessages::damaged(const QString &what)
{
    return tr("The card file is damaged: %1.").arg(what);
}

QString CardFileMessages::missing(const QString &subject, QLatin1StringView key)
{
    // arg(subject, key) fills %1 and %2 in a single pass, so a subject that itself contains "%2"
    // is not substituted again. For example, missing("element 3", "x") gives "The card file is
    // damaged: element 3 has no x."
    return damaged(tr("%1 has no %2").arg(subject, key));
}

QString CardFileMessages::invalid(const QString &subject, QLatin1StringView key)
{
    return damaged(tr("%1 has an invalid %2").arg(subject, key));
}

QString CardFileMessages::negative(const QString &subject, QLatin1StringView key)
{
    return damaged(tr("%1 has a negative %2").arg(subject, key));
}

QString CardFileMessages::numberTooLarge(const QString &subject, QLatin1StringView key)
{
    return damaged(tr("%1 has a number too large in its %2").arg(subject, key));
}

QString CardFileMessages::notAnObject(const QString &subject)
{
    return damaged(tr("%1 is not an object").arg(subject));
}

QString CardFileMessages::opacityOutOfRange(const QString &subject)
{
    return damaged(tr("%1 has an opacity outside 0 to 1").arg(subject));
}

QString CardFileMessages::tooManyElements(int max)
{
    return damaged(tr("the card has more than %1 elements").arg(max));
}

QString CardFileMessages::repeatedId(const QString &subject)
{
    return damaged(tr("%1 has the id of an earlier element").arg(subject));
}

QString CardFileMessages::idAboveLast(const QString &subject)
{
    return damaged(tr("%1 has an id above the card's lastElementId").arg(subject));
}

QString CardFileMessages::notPngOrJpeg(const QString &subject)
{
    return damaged(tr("%1 is not a PNG or JPEG picture").arg(subject));
}

QString CardFileMessages::notBase64(const QString &subject)
{
    return damaged(tr("%1 is not valid base64").arg(subject));
}

QString CardFileMessages::unreadablePicture(const QString &subject)
{
    return damaged(tr("%1 cannot be decoded").arg(subject));
}

QString CardFileMessages::theCard()
{
    return tr("the card");
}

QString CardFileMessages::theTemplate()
{
    return tr("the template");
}

QString CardFileMessages::theBackground()
{
    return tr("the background");
}

QString CardFileMessages::element(qsizetype index)
{
    // The index is zero-based and shown one higher, so index 2 gives "element 3".
    return tr("element %1").arg(index + 1);
}

QString CardFileMessages::pictureOf(const QString &subject)
{
    // Subjects nest: pictureOf(element(2)) gives "the picture of element 3", which can then fill
    // the subject slot of texts such as notBase64.
    return tr("the picture of %1").arg(subject);
}

} // namespace velloria
