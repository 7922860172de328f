#pragma once

#include <QCoreApplication>
#include <QLatin1StringView>
#include <QString>

namespace velloria {

// What a person is told when a card file cannot be opened. Damage is reported as "The card file
// is damaged: <subject> <fault>." with subjects such as "the card", "element 3" (counted from 1,
// bottom to top) or "the picture of element 3".
class CardFileMessages {
    Q_DECLARE_TR_FUNCTIONS(CardFileMessages)

public:
    static QString tooLarge();
    static QString notACard();
    static QString newerVersion(qint64 version);
    static QString notJson();
    static QString cannotOpen(const QString &path);
    static QString notRegularFile(const QString &path);
    static QString cannotRead(const QString &path);
    static QString pictureTooLarge(const QString &subject, int width, int height);

    static QString damaged(const QString &what);
    static QString missing(const QString &subject, QLatin1StringView key);
    static QString invalid(const QString &subject, QLatin1StringView key);
    static QString negative(const QString &subject, QLatin1StringView key);
    static QString numberTooLarge(const QString &subject, QLatin1StringView key);
    static QString notAnObject(const QString &subject);
    static QString opacityOutOfRange(const QString &subject);
    static QString tooManyElements(int max);
    static QString repeatedId(const QString &subject);
    static QString idAboveLast(const QString &subject);
    static QString notPngOrJpeg(const QString &subject);
    static QString notBase64(const QString &subject);
    static QString unreadablePicture(const QString &subject);

    static QString theCard();
    static QString theTemplate();
    static QString theBackground();
    static QString element(qsizetype index);
    static QString pictureOf(const QString &subject);
};

} // namespace velloria
