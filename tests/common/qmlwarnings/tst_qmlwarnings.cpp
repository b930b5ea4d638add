// How the tests treat a warning that a document causes (documentwarnings.h): the QML test program
// on each document of this folder, and a C++ test of a document, each run as a child. Each run
// fails (exit code not 0), and its output names every warning: a function in which one came
// failed, one outside any function is listed at the end.
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// The patterns of a function that failed on a warning p_text, of one that passed (p_function as Qt
// Test names it: "Case::f()", "Case::f(row)"), and of a warning listed at the end.
QString failed(const char *p_function, const QString &p_text)
{
    return QStringLiteral(R"(FAIL!  : \S*%1 Received a warning that resulted in a failure:\n[^\n]*%2)")
        .arg(QRegularExpression::escape(QLatin1String(p_function)), p_text);
}

QString passed(const char *p_function)
{
    return QStringLiteral(R"(PASS   : \S*%1)").arg(QRegularExpression::escape(QLatin1String(p_function)));
}

QString outside(const QString &p_text)
{
    return QStringLiteral(R"(FAIL!  : Warnings of documents outside any test function:\n(?:.*\n)*?.*%1)")
        .arg(p_text);
}

QStringList qmlCase(const char *p_document)
{
    return {QStringLiteral("-input"), QStringLiteral(CASE_DIR "/") + QLatin1String(p_document)};
}

const QString kNullRead = QStringLiteral("TypeError: Cannot read property 'width' of null");
const QString kCellTaken =
    QStringLiteral(R"(QGridLayoutEngine::addItem: Can't add .* at cell \(0, 0\) because it's already taken)");
const QString kPointSize = QStringLiteral(R"(QFont::setPointSizeF: Point size <= 0)");
const QString kPixelSize = QStringLiteral(R"(QFont::setPixelSize: Pixel size <= 0)");

} // namespace

class TestQmlWarnings : public QObject
{
    Q_OBJECT

private slots:
    void everyWarningFailsTheRun_data();
    void everyWarningFailsTheRun();
};

void TestQmlWarnings::everyWarningFailsTheRun_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");

    const QString qml = QStringLiteral(QML_CASES);
    QTest::newRow("in functions")
        << qml << qmlCase("InFunctions.qml")
        << QStringList{failed("::InFunctions::test_bindingFails()", kNullRead),
                       failed("::InFunctions::test_handlerFails()",
                              QStringLiteral("ReferenceError: undefinedFunction is not defined")),
                       failed("::InFunctions::test_imageFails()",
                              QStringLiteral("Cannot open: qrc:/no/such/picture.svg")),
                       failed("::InFunctions::test_layoutFails()", kCellTaken),
                       failed("::InFunctions::test_fontFails()", kPointSize),
                       failed("::InFunctions::test_rowsFail(first)", kNullRead),
                       failed("::InFunctions::test_rowsFail(second)", kNullRead),
                       failed("::InFunctions::test_destructionFails()",
                              QStringLiteral("ReferenceError: undefinedFunction is not defined")),
                       passed("::InFunctions::test_ignoredPasses()"),
                       passed("::InFunctions::test_otherMessagesPass()"),
                       QStringLiteral("Totals: 4 passed, 8 failed")};
    QTest::newRow("at load") << qml << qmlCase("AtLoad.qml")
                             << QStringList{outside(kCellTaken), outside(kNullRead),
                                            QStringLiteral("Totals: 3 passed, 0 failed")};
    QTest::newRow("between and after")
        << qml << qmlCase("BetweenAndAfter.qml")
        << QStringList{outside(QStringLiteral("ReferenceError: undefinedBetweenCases is not defined")),
                       outside(kPixelSize), QStringLiteral("Totals: 6 passed, 0 failed")};
    QTest::newRow("critical") << qml << qmlCase("Critical.qml")
                              << QStringList{
                                     failed("::Critical::test_criticalFails()",
                                            QStringLiteral("a critical message in a function")),
                                     outside(QStringLiteral("a critical message as the document loads")),
                                     QStringLiteral("Totals: 3 passed, 1 failed")};
    QTest::newRow("c++ test") << QStringLiteral(CPP_CASE) << QStringList()
                              << QStringList{passed("DocumentCase::initTestCase()"),
                                             failed("DocumentCase::bindingFails()", kNullRead),
                                             failed("DocumentCase::layoutFails()", kCellTaken),
                                             outside(QStringLiteral(
                                                 "ReferenceError: undefinedAtTheEnd is not defined"))};
}

void TestQmlWarnings::everyWarningFailsTheRun()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    // Only a hung child reaches this bound; the test's own time limit stands above it.
    QVERIFY2(child.waitForFinished(240000), "the child did not end");
    const QString output = QString::fromLocal8Bit(child.readAll());

    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() != 0, qPrintable(output));
    for (const QString &pattern : std::as_const(expected)) {
        const QRegularExpression expression(pattern);
        QVERIFY2(expression.isValid(), qPrintable(pattern));
        QVERIFY2(expression.match(output).hasMatch(),
                 qPrintable(pattern + QLatin1String("\nnot in:\n") + output));
    }
}

QTEST_GUILESS_MAIN(TestQmlWarnings)
#include "tst_qmlwarnings.moc"
