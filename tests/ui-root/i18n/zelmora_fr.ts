<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>main_desktop</name>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Correction</source>
        <translation>Correction</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Mesures</translation>
    </message>
    <message>
        <source>Real Time</source>
        <translation>Temps réel</translation>
    </message>
    <message>
        <source>About</source>
        <translation>A propos</translation>
    </message>
</context>
<context>
    <name>AppInfo</name>
    <message>
        <source>Send an email</source>
        <translation>Envoyer un email</translation>
    </message>
</context>
</TS>
