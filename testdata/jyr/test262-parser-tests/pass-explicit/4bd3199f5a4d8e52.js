try {} catch ({a}) {}
