<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AcquisitionMgr</name>
    <message>
        <source>The image could not be saved to &quot;%1&quot;.</source>
        <translation>L&apos;image n&apos;a pas pu être sauvegardée vers &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Screenshot saved in &quot;%1&quot;.</source>
        <translation>Capture d&apos;écran sauvegardée dans &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>AppInfo</name>
    <message>
        <source>Application Version</source>
        <translation>Version de l&apos;application</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>Check Updates</source>
        <translation>Vérifier les mises à jour</translation>
    </message>
    <message>
        <source>Send an email</source>
        <translation>Envoyer un email</translation>
    </message>
    <message>
        <source>Visit website</source>
        <translation>Accéder au site web</translation>
    </message>
</context>
<context>
    <name>ApplicationSettings</name>
    <message>
        <source>Room or configuration </source>
        <translation>La salle ou configuration </translation>
    </message>
    <message>
        <source> already exists !</source>
        <translation> existe déjà !</translation>
    </message>
</context>
<context>
    <name>ConnectionItem</name>
    <message>
        <source>Connection</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Remote IP</source>
        <translation>IP distante</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
</context>
<context>
    <name>CorrectionPage</name>
    <message>
        <source>Room measuring</source>
        <translation>Mesure salle</translation>
    </message>
    <message>
        <source>Console measuring</source>
        <translation>Mesure console</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Microphone Not Found</source>
        <translation>Micro non trouvé</translation>
    </message>
    <message>
        <source>Not Calibrated</source>
        <translation>Non calibré</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Start Correction</source>
        <translation>Démarrer une correction</translation>
    </message>
    <message>
        <source>Correction Table</source>
        <translation>Tableau de correction</translation>
    </message>
    <message>
        <source>Temporal LCeq/LAeq Room Evolution</source>
        <translation>Evolution temporelle salle LCeq/LAeq</translation>
    </message>
    <message>
        <source>Confirm Values</source>
        <translation>Confirmer les valeurs</translation>
    </message>
    <message>
        <source>Are you sure you want to confirm these values ?</source>
        <translation>Êtes-vous sûr de vouloir confirmer ces valeurs ?</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
</context>
<context>
    <name>DataMusicRecordMgr</name>
    <message>
        <source>Octave ( Hz )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mesures salle ( dBA )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mesures console ( dBA )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Correction appliquee ( dBA )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mesures salle ( dBC )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mesures console ( dBC )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Correction appliquee ( dBC )</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceSettings</name>
    <message>
        <source>Network</source>
        <translation>Réseau</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Alimentation</translation>
    </message>
</context>
<context>
    <name>HeaderToolBar</name>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Microphone Not Found</source>
        <translation>Micro non trouvé</translation>
    </message>
    <message>
        <source>Calibration Needed</source>
        <translation>Calibration nécéssaire</translation>
    </message>
    <message>
        <source>Correction Needed</source>
        <translation>Correction nécéssaire</translation>
    </message>
    <message>
        <source>Concert</source>
        <translation>Concert</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>Rehersals</source>
        <translation>Répétitions</translation>
    </message>
    <message>
        <source>Adult Mode</source>
        <translation>Mode adulte</translation>
    </message>
    <message>
        <source>Child Mode</source>
        <translation>Mode enfant</translation>
    </message>
    <message>
        <source>Exit Fullscreen</source>
        <translation>Quitter le mode plein écran</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>Stop measuring</source>
        <translation>Arrêter la mesure</translation>
    </message>
    <message>
        <source>Are you sure you want to stop recording ?</source>
        <translation>Êtes-vous sûr de vouloir arrêter l&apos;enregistrement ?</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>New Concert</source>
        <translation>Nouveau concert</translation>
    </message>
    <message>
        <source>Event name : </source>
        <translation>Nom de l&apos;évènement : </translation>
    </message>
    <message>
        <source>Enable Concert Timer</source>
        <translation>Activer la planification du démarrage</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Heure de démarrage</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Heure d&apos;arrêt</translation>
    </message>
    <message>
        <source>Continuous Mode Trigger Value</source>
        <translation>Valeur de déclenchement du mode continu</translation>
    </message>
    <message>
        <source>Continuous Mode Trigger Time</source>
        <translation>Temps de déclenchement du mode continu</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>No signal from the microphone: these seconds are not measured</source>
        <translation>Aucun signal du micro : ces secondes ne sont pas mesurées</translation>
    </message>
    <message>
        <source>No Signal</source>
        <translation>Pas de signal</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Login</source>
        <translation>Identifiant</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Visit website</source>
        <translation>Accéder au site web</translation>
    </message>
    <message>
        <source>All rights reserved.</source>
        <translation>Tous droits réservés.</translation>
    </message>
</context>
<context>
    <name>LogsView</name>
    <message>
        <source>Logs Retention (Days)</source>
        <translation>Retention des logs (Jours)</translation>
    </message>
    <message>
        <source>Clear Logs</source>
        <translation>Effacer les logs</translation>
    </message>
    <message>
        <source>Save Logs</source>
        <translation>Sauvegarder les logs</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Screenshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>Mise à jour disponible</translation>
    </message>
    <message>
        <source>Do not warn me again</source>
        <translation>Ne plus me prévenir</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
</context>
<context>
    <name>MeasurementPage</name>
    <message>
        <source>Corrected Spectrum Values (1s)</source>
        <translation>Valeurs spéctrales corrigées (1s)</translation>
    </message>
    <message>
        <source>Reglementary</source>
        <translation>Règlementaire</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Raw</source>
        <translation>Non corrigé</translation>
    </message>
    <message>
        <source>Overruns</source>
        <translation>Dépassements</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>No signal from the microphone: these seconds are not measured</source>
        <translation>Aucun signal du micro : ces secondes ne sont pas mesurées</translation>
    </message>
</context>
<context>
    <name>MeasurementWidgetItem</name>
    <message>
        <source>Exit Fullscreen</source>
        <translation>Quitter le mode plein écran</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>Average sound exposure over 15 minutes</source>
        <translation>Exposition moyenne sur 15 minutes</translation>
    </message>
    <message>
        <source>No signal from the microphone: these seconds are not measured</source>
        <translation>Aucun signal du micro : ces secondes ne sont pas mesurées</translation>
    </message>
</context>
<context>
    <name>MenuPanel</name>
    <message>
        <source>Dark Mode Enabled</source>
        <translation>Mode sombre activé</translation>
    </message>
    <message>
        <source>Dark Mode Disabled</source>
        <translation>Mode sombre désactivé</translation>
    </message>
    <message>
        <source>Disable Dark Mode</source>
        <translation>Désactiver le mode sombre</translation>
    </message>
    <message>
        <source>Enable Dark Mode</source>
        <translation>Activer le mode sombre</translation>
    </message>
</context>
<context>
    <name>MicroSettingsItem</name>
    <message>
        <source>Microphone</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Périphérique</translation>
    </message>
    <message>
        <source>SN°</source>
        <translation>NS°</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Rafraichir</translation>
    </message>
    <message>
        <source>Sampling rate (Hz)</source>
        <translation>Échantillonnage (Hz)</translation>
    </message>
    <message>
        <source>Sample size (bits)</source>
        <translation>Quantification (bits)</translation>
    </message>
    <message>
        <source>Sensitivity (dBFS)</source>
        <translation>Sensibilité (dBFS)</translation>
    </message>
    <message>
        <source>Range (dB)</source>
        <translation>Dynamique (dB)</translation>
    </message>
    <message>
        <source>Last Calibration</source>
        <translation>Dernière calibration</translation>
    </message>
    <message>
        <source>Not Calibrated</source>
        <translation>Non calibré</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Start Calibration</source>
        <translation>Démarrer la calibration</translation>
    </message>
    <message>
        <source>Waiting Calibrator At 94dB...</source>
        <translation>Attente du calibrateur à 94dB...</translation>
    </message>
    <message>
        <source>Calibrating...</source>
        <translation>Calibration en cours...</translation>
    </message>
</context>
<context>
    <name>MusicLevelProcessingModule</name>
    <message>
        <source>Unkown etb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unkown location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>calibration file could not be written</source>
        <translation>le fichier de correction n&apos;a pas pu être écrit</translation>
    </message>
    <message>
        <source>no level measured in the bands %1: this correction cannot be used</source>
        <translation>aucun niveau mesuré dans les bandes %1 : cette correction ne peut pas être utilisée</translation>
    </message>
    <message>
        <source>bad state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no calibration data found in calibration file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>calibration location is not corresponding to measurement location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Calibration File Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could Not Load Calibration File</source>
        <translation>Impossible de charger le fichier de correction</translation>
    </message>
</context>
<context>
    <name>QMLAudioInterface</name>
    <message>
        <source>Device disconnected : measuring and recording stopped.</source>
        <translation>Périphérique déconnecté : mesure et enregistrement arrêtés.</translation>
    </message>
    <message>
        <source>No Device Found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device not valid : Ensure that the device is properly connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device not calibrated : Ensure that the device is calibrated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording could not start: %1</source>
        <translation>L&apos;enregistrement n&apos;a pas pu démarrer : %1</translation>
    </message>
    <message>
        <source>the event name cannot name a folder (control characters or more than 255 bytes).</source>
        <translation>le nom de l&apos;évènement ne peut pas servir de nom de dossier (caractères de contrôle ou plus de 255 octets).</translation>
    </message>
    <message>
        <source>the records folder in %1 cannot be created.</source>
        <translation>le dossier des enregistrements dans %1 ne peut pas être créé.</translation>
    </message>
    <message>
        <source>the record file in %1 cannot be opened.</source>
        <translation>le fichier d&apos;enregistrement dans %1 ne peut pas être ouvert.</translation>
    </message>
    <message>
        <source>No room selected.</source>
        <translation>Aucune salle sélectionnée.</translation>
    </message>
    <message>
        <source>Calibration OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QMLCorrectionResultModel</name>
    <message>
        <source>Frequencies (Hz)</source>
        <translation>Fréquences (Hz)</translation>
    </message>
    <message>
        <source>Room ( dBA )</source>
        <translation>Salle ( dBA )</translation>
    </message>
    <message>
        <source>Console ( dBA )</source>
        <translation>Console ( dBA )</translation>
    </message>
    <message>
        <source>Correction ( dBA )</source>
        <translation>Correction ( dBA )</translation>
    </message>
    <message>
        <source>Room ( dBC )</source>
        <translation>Salle ( dBC )</translation>
    </message>
    <message>
        <source>Console ( dBC )</source>
        <translation>Console ( dBC )</translation>
    </message>
    <message>
        <source>Correction ( dBC )</source>
        <translation>Correction ( dBC )</translation>
    </message>
</context>
<context>
    <name>QMLInterface</name>
    <message>
        <source>the port must lie between 0 and 65535</source>
        <translation>le port doit être compris entre 0 et 65535</translation>
    </message>
    <message>
        <source>Remote mode could not listen on port %1 : %2</source>
        <translation>Le mode distant n&apos;a pas pu écouter sur le port %1 : %2</translation>
    </message>
</context>
<context>
    <name>RealTimePage</name>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Adult Event : </source>
        <translation>Évènement adulte : </translation>
    </message>
    <message>
        <source>Child Event : </source>
        <translation>Évènement enfant : </translation>
    </message>
    <message>
        <source>Microphone Not Found</source>
        <translation>Micro non trouvé</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>Sensibility ( dBFS )</source>
        <translation>Sensibilité ( dBFS )</translation>
    </message>
    <message>
        <source>Correction applied</source>
        <translation>Correction appliquée</translation>
    </message>
    <message>
        <source>Correction NOT applied</source>
        <translation>Correction NON appliquée</translation>
    </message>
    <message>
        <source>Calibrated</source>
        <translation>Calibré</translation>
    </message>
    <message>
        <source>NOT calibrated</source>
        <translation>NON calibré</translation>
    </message>
    <message>
        <source>LAeq Max</source>
        <translation>LAeq Max</translation>
    </message>
    <message>
        <source>LCeq Max</source>
        <translation>LCeq Max</translation>
    </message>
    <message>
        <source>Overruns</source>
        <translation>Dépassements</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Durée</translation>
    </message>
</context>
<context>
    <name>RoomConfigItem</name>
    <message>
        <source>Configurations</source>
        <translation>Configurations</translation>
    </message>
    <message>
        <source>Add Configuration</source>
        <translation>Ajouter une configuration</translation>
    </message>
    <message>
        <source>Delete Configuration</source>
        <translation>Supprimer la configuration</translation>
    </message>
    <message>
        <source>Please enter configuration name</source>
        <translation>Veuillez entrer le nom de la configuration</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Delete Configuration ?</source>
        <translation>Supprimer la configuration ?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete configuration </source>
        <translation>Êtes-vous sûr de vouloir supprimer la configuration </translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Record Mode</source>
        <translation>Mode d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Concert</source>
        <translation>Concert</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>Adult</source>
        <translation>Adulte</translation>
    </message>
    <message>
        <source>Child</source>
        <translation>Enfant</translation>
    </message>
    <message>
        <source>Trigger points</source>
        <translation>Seuils de déclenchement</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Mesures</translation>
    </message>
    <message>
        <source>Invert LA/LCeqs</source>
        <translation>Inverser LA/LCeqs</translation>
    </message>
    <message>
        <source>Corrected LA/LCeqs (1s)</source>
        <translation>LA/LCeqs corrigés (1s)</translation>
    </message>
    <message>
        <source>Corrected Spectrum Values (1s)</source>
        <translation>Valeurs spéctrales corrigées (1s)</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Mise en page</translation>
    </message>
    <message>
        <source>Menu Button</source>
        <translation>Bouton menu</translation>
    </message>
    <message>
        <source>Menu Toolbar</source>
        <translation>Barre de menu</translation>
    </message>
    <message>
        <source>Miscellaneous</source>
        <translation>Divers</translation>
    </message>
    <message>
        <source>Launch software at os startup</source>
        <translation>Lancer le logiciel au démarrage</translation>
    </message>
    <message>
        <source>Remote Mode</source>
        <translation>Mode distant</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Reset Settings</source>
        <translation>Réinitialiser les réglages</translation>
    </message>
    <message>
        <source>Backup/Restore</source>
        <translation>Sauvegarde/Restauration</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>Distant</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sauvegarder</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Validate ?</source>
        <translation>Valider ?</translation>
    </message>
    <message>
        <source>Also Clear Data</source>
        <translation>Effacer également les données</translation>
    </message>
    <message>
        <source>Are you sure you want to reset settings ? Application will be restarted</source>
        <translation>Êtes-vous sûr de vouloir réinitialiser les réglages ? L&apos;application sera redémarrée</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
</context>
<context>
    <name>SetupView</name>
    <message>
        <source>Language Selection</source>
        <translation>Sélection de la langue</translation>
    </message>
    <message>
        <source>Establishment Information</source>
        <translation>Informations sur l&apos;établissement</translation>
    </message>
    <message>
        <source>Configuration Settings</source>
        <translation>Réglages des configurations</translation>
    </message>
    <message>
        <source>Microphone Settings</source>
        <translation>Réglages microphone</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Validate ?</source>
        <translation>Valider ?</translation>
    </message>
    <message>
        <source>Are you sure you want to validate informations ?</source>
        <translation>Êtes-vous sûr de vouloir valider ces informations ?</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
</context>
<context>
    <name>TestView</name>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Logs Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screenshot Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Mise en page</translation>
    </message>
    <message>
        <source>Menu Button</source>
        <translation>Bouton menu</translation>
    </message>
    <message>
        <source>Menu Toolbar</source>
        <translation>Barre de menu</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup/Restore</source>
        <translation>Sauvegarde/Restauration</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>Distant</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sauvegarder</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Launch software at os startup</source>
        <translation>Lancer le logiciel au démarrage</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Reset Settings</source>
        <translation>Réinitialiser les réglages</translation>
    </message>
    <message>
        <source>Validate ?</source>
        <translation>Valider ?</translation>
    </message>
    <message>
        <source>Also Clear Data</source>
        <translation>Effacer également les données</translation>
    </message>
    <message>
        <source>Are you sure you want to reset settings ? Application will be restarted</source>
        <translation>Êtes-vous sûr de vouloir réinitialiser les réglages ? L&apos;application sera redémarrée</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
</context>
<context>
    <name>TimePickerLabel</name>
    <message>
        <source>AM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PM</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateMgr</name>
    <message>
        <source>The updater &quot;%1&quot; belongs to another user; it is not started.</source>
        <translation>L&apos;outil de mise à jour &quot;%1&quot; appartient à un autre utilisateur ; il n&apos;est pas lancé.</translation>
    </message>
    <message>
        <source>The updater &quot;%1&quot; can be changed by other users; it is not started.</source>
        <translation>L&apos;outil de mise à jour &quot;%1&quot; peut être modifié par d&apos;autres utilisateurs ; il n&apos;est pas lancé.</translation>
    </message>
    <message>
        <source>Error while checking updates : 
%1</source>
        <translation>Erreur lors de la vérification des mises à jour: 
%1</translation>
    </message>
    <message>
        <source>The updater did not answer in time (%1 s).</source>
        <translation>L&apos;outil de mise à jour n&apos;a pas répondu à temps (%1 s).</translation>
    </message>
    <message>
        <source>The updater ended with the status %1.</source>
        <translation>L&apos;outil de mise à jour s&apos;est arrêté avec le code %1.</translation>
    </message>
    <message>
        <source>The updater&apos;s answer is larger than %1 bytes.</source>
        <translation>La réponse de l&apos;outil de mise à jour dépasse %1 octets.</translation>
    </message>
    <message>
        <source>The updater gave no answer.</source>
        <translation>L&apos;outil de mise à jour n&apos;a donné aucune réponse.</translation>
    </message>
    <message>
        <source>The updater&apos;s answer is not valid XML (line %1, column %2: %3).</source>
        <translation>La réponse de l&apos;outil de mise à jour n&apos;est pas un XML valide (ligne %1, colonne %2 : %3).</translation>
    </message>
    <message>
        <source>The updater&apos;s answer holds no list of updates.</source>
        <translation>La réponse de l&apos;outil de mise à jour ne contient aucune liste de mises à jour.</translation>
    </message>
    <message>
        <source>The updater&apos;s answer names %1 without a version.</source>
        <translation>La réponse de l&apos;outil de mise à jour cite %1 sans numéro de version.</translation>
    </message>
    <message>
        <source>An update is available for the following products</source>
        <translation>Une mise à jour est disponible pour les produits suivants</translation>
    </message>
    <message>
        <source>No Update Found</source>
        <translation>Aucune mise à jour disponible</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation type="vanished">Mise à jour disponible</translation>
    </message>
</context>
<context>
    <name>UserInfoItem</name>
    <message>
        <source>Establishment</source>
        <translation>Établissement</translation>
    </message>
    <message>
        <source>Upload Logo</source>
        <translation>Ajouter un logo</translation>
    </message>
    <message>
        <source>Please select logo file : </source>
        <translation>Veuillez séléctionner le fichier : </translation>
    </message>
    <message>
        <source>Image files (*.png *.svg *.jpg)</source>
        <translation>Fichiers image (*.png *.svg *.jpg)</translation>
    </message>
    <message>
        <source>Establishement Name</source>
        <translation>Nom de l&apos;établissement</translation>
    </message>
    <message>
        <source>Street Name</source>
        <translation>Rue</translation>
    </message>
    <message>
        <source>Postal Code</source>
        <translation>Code postal</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ville</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Pays</translation>
    </message>
</context>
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
    <message>
        <source>Logs</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main_embedded</name>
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
        <translation>Mesure</translation>
    </message>
    <message>
        <source>Real Time</source>
        <translation>Temps réel</translation>
    </message>
    <message>
        <source>Device Settings</source>
        <translation>Périphérique</translation>
    </message>
    <message>
        <source>About</source>
        <translation>A propos</translation>
    </message>
    <message>
        <source>Logs</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main_mobile</name>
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
    <message>
        <source>Logs</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
