// Placeholder object for a subsystem whose logic has no source yet.
