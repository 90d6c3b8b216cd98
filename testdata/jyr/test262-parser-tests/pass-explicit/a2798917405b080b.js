try {} catch ({}) {}
