// The precompiled headers of the widget libraries are made with this file (see TalvikPrecompiled.cmake).
