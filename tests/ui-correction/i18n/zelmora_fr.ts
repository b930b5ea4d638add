<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>CorrectionPage</name>
    <message>
        <source>Correction Table</source>
        <translation>Tableau de correction</translation>
    </message>
</context>
<context>
    <name>QMLCorrectionResultModel</name>
    <message>
        <source>Frequencies (Hz)</source>
        <translation>Fréquences (Hz)</translation>
    </message>
    <message>
        <source>Correction ( dBC )</source>
        <translation>Correction ( dBC )</translation>
    </message>
    <message>
        <source>Room ( dBA )</source>
        <translation>Salle ( dBA )</translation>
    </message>
</context>
</TS>
