// The main window library starts with its first source.
