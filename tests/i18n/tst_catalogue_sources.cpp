// The French catalogue is in step with the sources: lupdate over the sources into a copy of
// zelmora_fr.ts must leave no text without French, other than those listed in untranslated.txt.
// A failure names each missing text; the refresh target update_translations brings them into the
// catalogue.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

struct Message
{
    QString context;
    QString source;
    QString translation;
    QString type; // "", "unfinished", "vanished" or "obsolete"
};

QList<Message> readCatalogue(const QString &p_path, QString *p_error)
{
    QList<Message> messages;
    QFile file(p_path);
    if (!file.open(QIODevice::ReadOnly)) {
        *p_error = file.errorString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            message = Message{context, {}, {}, {}};
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            messages.append(message);
        }
    }
    if (xml.hasError())
        *p_error = QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
    return messages;
}

QString key(const QString &p_context, const QString &p_source)
{
    return p_context + QLatin1Char('|') + p_source;
}

// "context|source" lines; blank lines and lines starting with '#' are comments.
QSet<QString> readAccepted(const QString &p_path)
{
    QSet<QString> accepted;
    QFile file(p_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return accepted;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            accepted.insert(line);
    }
    return accepted;
}

QString shown(const QString &p_text)
{
    QString text = p_text;
    return QLatin1Char('"') + text.replace(QLatin1Char('\n'), QLatin1String("\\n")) + QLatin1Char('"');
}

} // namespace

class TestCatalogueSources : public QObject
{
    Q_OBJECT

private slots:
    void everyTextHasFrench();
};

void TestCatalogueSources::everyTextHasFrench()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString catalogue = dir.filePath(QStringLiteral("zelmora_fr.ts"));
    QVERIFY(QFile::copy(QStringLiteral(VESKARO_FR_TS), catalogue));

    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = QStringLiteral(VESKARO_LUPDATE_OPTIONS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    arguments << QStringLiteral("-silent") << QStringLiteral("@" VESKARO_SOURCES_LIST) << QStringLiteral("-ts")
              << catalogue;
    lupdate.start(QStringLiteral(VESKARO_LUPDATE), arguments);
    QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
    const QString output = QString::fromUtf8(lupdate.readAll());
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, qPrintable(output));

    QString error;
    const QList<Message> messages = readCatalogue(catalogue, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!messages.isEmpty());

    const QSet<QString> accepted = readAccepted(QStringLiteral(VESKARO_UNTRANSLATED));
    QVERIFY(!accepted.isEmpty());
    QStringList missing;
    QSet<QString> used;
    for (const Message &message : messages) {
        if (message.type == QLatin1String("vanished") || message.type == QLatin1String("obsolete"))
            continue;
        const QString k = key(message.context, message.source);
        if (accepted.contains(k)) {
            used.insert(k);
            continue;
        }
        if (message.translation.isEmpty() || message.type == QLatin1String("unfinished"))
            missing << QStringLiteral("%1: %2").arg(message.context, shown(message.source));
    }
    // An accepted text the sources no longer hold is worth a look, but not a failure: the
    // documents that hold it may come later.
    QStringList acceptedSorted(accepted.cbegin(), accepted.cend());
    acceptedSorted.sort();
    for (const QString &k : std::as_const(acceptedSorted)) {
        if (!used.contains(k))
            qInfo().noquote() << "untranslated.txt names a text the sources do not hold:" << k;
    }
    if (!missing.isEmpty()) {
        qWarning().noquote() << "Texts without French (refresh with the target update_translations, then "
                                "translate them in i18n/zelmora_fr.ts or list them in i18n/untranslated.txt):\n  " +
                                    missing.join(QLatin1String("\n  "));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 texts without French").arg(missing.size())));
}

QTEST_GUILESS_MAIN(TestCatalogueSources)
#include "tst_catalogue_sources.moc"
