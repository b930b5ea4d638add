#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "advancedaudiodevice.h"
#include "qmlaudioinputmodel.h"

// The microphone list: roles, rows read through get, writes through setData/set reaching the
// microphone file, and the dependent roles signalled with the written one.
class TestAudioInputModel : public QObject
{
    Q_OBJECT

    QObject m_owner; // the microphones' parent, as the controller is
    AdvancedAudioDevice *m_umik = nullptr;
    AdvancedAudioDevice *m_umm = nullptr;
    AdvancedAudioDevice *m_plain = nullptr;
    AdvancedAudioDevice *m_unnamed = nullptr;

    static QVariant stored(const QString &id, const QString &key)
    {
        QSettings s(AdvancedAudioDevice::microphoneFilePath(), QSettings::IniFormat);
        return s.value(id + "/" + key);
    }

    QMLAudioInputModel *makeModel()
    {
        auto *model = new QMLAudioInputModel(nullptr);
        for (AdvancedAudioDevice *d : {m_umik, m_umm, m_plain, m_unnamed})
            model->addDevice(d);
        return model;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
        m_umik = new AdvancedAudioDevice(&m_owner, QStringLiteral("umik-id"), QStringLiteral("UMIK-1 18dB"));
        m_umm = new AdvancedAudioDevice(&m_owner, QStringLiteral("umm-id"), QStringLiteral("UMM-6 USB"));
        m_plain = new AdvancedAudioDevice(&m_owner, QStringLiteral("plain-id"), QStringLiteral("UMM generic"));
        m_unnamed = new AdvancedAudioDevice(&m_owner, QStringLiteral("unnamed-id"), QString());
    }

    void rolesAndRows()
    {
        std::unique_ptr<QMLAudioInputModel> model(makeModel());
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QHash<int, QByteArray> expected{
            {256, "id"},         {257, "description"},        {258, "name"},
            {259, "calibrated"}, {260, "calibrationdatetime"}, {261, "hascustomsensitivity"},
            {262, "sensitivity"}, {263, "hasserial"},          {264, "serial"},
            {265, "sampleRate"}, {266, "sampleSize"}};
        QCOMPARE(model->roleNames(), expected);
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(model->deviceIdList(), (QStringList{"umik-id", "umm-id", "plain-id", "unnamed-id"}));

        const QVariantMap umm = model->get(1);
        QCOMPARE(umm.value("id").toString(), QStringLiteral("umm-id"));
        QCOMPARE(umm.value("description").toString(), QStringLiteral("UMM-6 USB"));
        QCOMPARE(umm.value("name").toString(), QStringLiteral("UMM-6 USB"));
        QCOMPARE(umm.value("hasserial").toBool(), true);
        QCOMPARE(umm.value("sampleRate").toInt(), 48000);
        QCOMPARE(umm.value("sampleSize").toInt(), 16);
        // No description: the identifier stands in for it.
        QCOMPARE(model->get(3).value("description").toString(), QStringLiteral("unnamed-id"));
        QCOMPARE(model->get(3).value("name").toString(), QStringLiteral("unnamed-id"));

        const QVariantMap none = model->get(-1);
        QCOMPARE(none.size(), 11);
        QCOMPARE(none.value("description").toString(), QStringLiteral("No Microphone"));
        QCOMPARE(none.value("calibrated"), QVariant(false));
        QCOMPARE(none.value("sensitivity"), QVariant(0));
        QVERIFY(!none.value("calibrationdatetime").toDateTime().isValid());

        const QVariantMap beyond = model->get(4);
        QCOMPARE(beyond.size(), 11);
        for (const QVariant &v : beyond)
            QVERIFY(!v.isValid());
    }

    void writes_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QList<int>>("signalled"); // empty: no signal
        QTest::newRow("calibrated signals its date") << 0 << 259 << QVariant(true) << true << QList<int>{259, 260};
        QTest::newRow("custom flag") << 0 << 261 << QVariant(true) << true << QList<int>{261};
        QTest::newRow("sensitivity signals the custom flag and the calibration")
            << 0 << 262 << QVariant(-12.5) << true << QList<int>{262, 261, 259};
        QTest::newRow("serial") << 1 << 264 << QVariant("SN-42") << true << QList<int>{264};
        QTest::newRow("hasserial, kind 3") << 1 << 263 << QVariant(true) << true << QList<int>{};
        QTest::newRow("hasserial, kind 1") << 0 << 263 << QVariant(true) << true << QList<int>{};
        QTest::newRow("hasserial, generic") << 2 << 263 << QVariant(true) << false << QList<int>{};
        QTest::newRow("date is read-only") << 0 << 260 << QVariant(QDateTime()) << true << QList<int>{260};
        QTest::newRow("id is read-only") << 0 << 256 << QVariant("other") << true << QList<int>{256};
        QTest::newRow("no row") << -1 << 264 << QVariant("x") << false << QList<int>{};
        QTest::newRow("past the end") << 4 << 264 << QVariant("x") << false << QList<int>{};
    }

    void writes()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        QFETCH(QVariant, value);
        QFETCH(bool, result);
        QFETCH(QList<int>, signalled);
        std::unique_ptr<QMLAudioInputModel> model(makeModel());
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        QCOMPARE(model->set(row, value, role), result);
        if (signalled.isEmpty()) {
            QCOMPARE(changed.count(), 0);
        } else {
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed[0][0].toModelIndex(), model->index(row, 0));
            QCOMPARE(changed[0][2].value<QList<int>>(), signalled);
        }
    }

    void writesReachTheMicrophoneFile()
    {
        std::unique_ptr<QMLAudioInputModel> model(makeModel());
        QVERIFY(model->set(1, QStringLiteral("SN-7"), 264));
        QCOMPARE(stored("umm-id", "serialNumber").toString(), QStringLiteral("SN-7"));

        QVERIFY(model->set(1, true, 259));
        QVERIFY(stored("umm-id", "calibrated").toBool());
        QVERIFY(stored("umm-id", "calibrationDate").toDateTime().isValid());
        QVERIFY(model->get(1).value("calibrationdatetime").toDateTime().isValid());
        QVERIFY(model->set(1, false, 259));
        QVERIFY(!stored("umm-id", "calibrationDate").isValid());

        // A sensitivity written through the model drops the frequency response and is custom,
        // even when it equals the stored one.
        {
            QSettings s(AdvancedAudioDevice::microphoneFilePath(), QSettings::IniFormat);
            s.setValue("umm-id/sensitivity", -20.0);
            s.setValue("umm-id/isCustomSensitivity", false);
            s.setValue("umm-id/frequencyResponse", QStringList{"1000|0.5"});
        }
        QCOMPARE(m_umm->frequencyResponse().size(), 1);
        QVERIFY(model->set(1, -20.0, 262));
        QCOMPARE(stored("umm-id", "sensitivity").toDouble(), -20.0);
        QVERIFY(stored("umm-id", "isCustomSensitivity").toBool());
        QVERIFY(!stored("umm-id", "frequencyResponse").isValid());
        QVERIFY(m_umm->frequencyResponse().isEmpty());
    }

    void addAndRemove()
    {
        std::unique_ptr<QMLAudioInputModel> model(makeModel());
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
        model->addDevice(m_umm); // already listed
        model->removeDevice(QStringLiteral("nope"));
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(model->deviceFromId(QStringLiteral("plain-id")), m_plain);
        QCOMPARE(model->deviceFromId(QStringLiteral("PLAIN-ID")), nullptr);
        QCOMPARE(model->indexFromId(QStringLiteral("plain-id")), 2);
        QCOMPARE(model->indexFromId(QStringLiteral("nope")), -1);
        model->removeDevice(QStringLiteral("umm-id"));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed[0][1].toInt(), 1);
        QCOMPARE(model->deviceIdList(), (QStringList{"umik-id", "plain-id", "unnamed-id"}));
        QCOMPARE(m_umm->parent(), &m_owner); // not deleted
        model->addDevice(m_umm);
        QCOMPARE(model->indexFromId(QStringLiteral("umm-id")), 3);
    }
};

QTEST_GUILESS_MAIN(TestAudioInputModel)
#include "tst_audioinputmodel.moc"
