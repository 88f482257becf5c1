#pragma once
#include <QString>
#include <QTemporaryDir>
#include <ostream>

// Lets gtest print QStrings readably in failure messages and test names.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& s, std::ostream* os);
QT_END_NAMESPACE

namespace kx {
class Amount;
// Amounts in failure messages as their decimal value.
void PrintTo(const Amount& a, std::ostream* os);
} // namespace kx

namespace kx::test {

// Fixes what the tests' results depend on, whatever the shell or ctest
// hands over: TZ=Europe/Berlin, LANG=C.UTF-8 and the built templates as
// KONTORIX_SHARE (child processes inherit them). Call first in main.
void fixTestEnvironment();

// The built template directories (MAN_ST, start_mandant, start_jahr, charts).
QString shareDir();
// Path of a file below the source tree, e.g. "tests/fixtures/...".
QString sourcePath(const QString& relative);

// A fresh temporary directory that is removed after the test.
class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

} // namespace kx::test
