import QtQml

// Stand-in for the device's network service: a module without a type counts as not installed.
QtObject {}
