(new a)``;
