#pragma once

class QQmlEngine;

// What the QML documents rely on, in one place for the program and for the QML tests.
namespace QmlSetup {

// Before the application object exists: the application manager's message handler first, then the
// identity of the application, its style configuration and Qt Multimedia's settings (the audio
// backend, no hardware video devices).
void prepareApplication();

// Once the application object exists, before a document is loaded into p_engine: the fonts, the
// build values of the framework managers, the registered types and enumerations, the import path
// and the root-context names with the real objects (the settings, the controller and its models
// are created here). Registrations that are process-wide are made once.
void setUpEngine(QQmlEngine *p_engine);

// Once the event loop has ended, before the application object goes: ends what must not outlive
// it (remote mode, a running record with its summary, the capture and the processing threads).
// The static objects destroyed after main returns then touch no Qt service.
void shutDown();

} // namespace QmlSetup
