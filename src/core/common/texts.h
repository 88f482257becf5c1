#pragma once
#include <QString>

// Text helpers. Positions are 1-based as in the system's texts and fields;
// 0 means "not found".

namespace kx {

// A blank is a space or a control character (tab, line break).
bool isBlank(QChar c);
// 0 to 9 only, no other scripts' digits.
bool isAsciiDigit(QChar c);

// The characters from position p to the end; p below 1 counts as 1.
QString tailFrom(const QString& text, int position);
// The first n characters.
QString head(const QString& text, int count);
// The last n characters.
QString tail(const QString& text, int count);
// The text without its last n characters; empty when it is shorter than n.
QString withoutEnd(const QString& text, int count);

// Position of search at or after position p (p below 1 counts as 1); 0 when absent.
int positionFrom(const QString& text, const QString& search, int position);
// Position, counted in the whole text, of the last occurrence of search that
// starts at or after position p; 0 when absent.
int positionFromEnd(const QString& text, const QString& search, int position);

QString reversed(const QString& text);
// Replaces every occurrence, again and again until none is left, so that
// "a   b" with "  " -> " " becomes "a b". A replacement that contains the
// search text would grow forever: it is applied in a single pass.
QString replaceAll(const QString& text, const QString& search, const QString& replacement);
QString repeated(const QString& text, int count);
// Appends fill until the text is at least n characters long.
QString padRight(const QString& text, int length, const QString& fill = QStringLiteral(" "));

// Blanks removed at both ends, or at the left.
QString trimmed(const QString& text);
QString trimLeft(const QString& text);

// The digits 0 to 9 among the first 199 characters of the trimmed text.
QString digitsOnly(const QString& text);
// Of the first 199 characters of the trimmed text: letters A-Z, a-z, digits
// and % & + - are kept, "_" and "/" become "-", everything else is dropped.
// "/" would make a directory out of a file name, so it never stays.
QString fileSafeText(const QString& text);

// ASCII letters and ä, ö, ü to upper case; everything else (ß, é) unchanged.
QString upperWithUmlauts(const QString& text);
// The German national variant of the 7-bit code of bank transfer files:
// upper case with umlauts, then Ä -> "[", Ö -> "\", Ü -> "]", ß -> "~".
QString bankCharacterSet(const QString& text);

} // namespace kx
