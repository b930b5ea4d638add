// A C++ test of a document under DocumentWarnings (documentwarnings.h), as the tests of the root
// document and the shell run, for tst_ui_qmlwarnings: it opens quietly, the warnings of a later
// function fail that function, the one of the document's end fails the program.
#include "documentwarnings.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest>

class DocumentCase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DocumentWarnings::start(&m_engine);
        m_engine.load(QUrl::fromLocalFile(QStringLiteral(CASE_DIR "/CaseWindow.qml")));
        QVERIFY(!m_engine.rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void bindingFails() { m_window->setProperty("broken", true); }
    void layoutFails()
    {
        auto *grid = m_window->findChild<QQuickItem *>(QStringLiteral("grid"));
        QVERIFY(grid);
        m_window->setProperty("crowded", true);
        QVERIFY(QQuickTest::qWaitForPolish(grid));
    }

private:
    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return DocumentWarnings::exec<DocumentCase>(argc, argv);
}

#include "documentcase.moc"
