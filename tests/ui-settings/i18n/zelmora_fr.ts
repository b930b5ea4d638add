<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>LogsView</name>
    <message>
        <source>Clear Logs</source>
        <translation>Effacer les logs</translation>
    </message>
</context>
<context>
    <name>MicroSettingsItem</name>
    <message>
        <source>Device</source>
        <translation>Périphérique</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Reset Settings</source>
        <translation>Réinitialiser les réglages</translation>
    </message>
    <message>
        <source>Record Mode</source>
        <translation>Mode d&apos;enregistrement</translation>
    </message>
</context>
</TS>
