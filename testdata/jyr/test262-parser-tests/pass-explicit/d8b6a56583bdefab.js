++eval;
